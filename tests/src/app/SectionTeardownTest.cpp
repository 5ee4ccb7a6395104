#include "tests/src/app/FlowFixture.h"

using SectionTeardown = FlowFixture;

// The manager listens to the running section without a removal of its own: when it is
// destroyed first, the section finishing later must reach nothing (it used to call into the
// freed manager).
TEST_F(SectionTeardown, ASectionFinishingAfterItsManagerIsGoneReachesNothing) {
    EnterSection(SectionType::Menu);
    SectionProbe* menu = Probe(SectionType::Menu);
    ASSERT_EQ(menu->OnSectionCompleted.count(), 1u);
    ASSERT_EQ(menu->OnSectionSkipped.count(), 1u);

    GameObject* manager = ux->gameObject();
    ux = nullptr;
    DestroyImmediate(manager);
    EXPECT_EQ(menu->OnSectionCompleted.count(), 0u);
    EXPECT_EQ(menu->OnSectionSkipped.count(), 0u);

    menu->CompleteSection();
    menu->SkipToSection(SectionType::Placement);
    RunFrames(2);
    EXPECT_EQ(journal, (Strings{"complete:Menu", "completed:Menu", "skip:Menu>Placement"}));
    EXPECT_TRUE(changes.empty());
}
