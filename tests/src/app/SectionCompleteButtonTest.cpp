/*
 * Checks that a click on the button completes the section found above it in the hierarchy, and
 * that without such a section the click has no effect. The fixture's probes record the resulting
 * calls in the journal.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "src/app/SectionCompleteButton.h"
#include "tests/src/app/FlowFixture.h"

using Vexo::SectionType;

TEST_F(FlowFixture, CompleteButtonCompletesTheSectionAboveIt) {
    EnterSection(SectionType::Education);
    GameObject* panel = GameObject::Create("Panel");
    panel->transform()->SetParent(Probe(SectionType::Education)->transform());
    GameObject* go = GameObject::Create("Done");
    // The button sits two levels below the section, so looking at its direct parent alone would
    // not find it.
    go->transform()->SetParent(panel->transform());
    auto* button = go->AddComponent<Button>();
    go->AddComponent<Vexo::UI::SectionCompleteButton>();
    button->onClick.Invoke();
    EXPECT_EQ(journal, (Strings{"complete:Education", "start:Tutorial", "completed:Education"}));

    // Disabled, it takes its listener (and any other code listener) off the button.
    button->onClick.AddListener([] {});
    go->GetComponent<Vexo::UI::SectionCompleteButton>()->SetEnabled(false);
    EXPECT_EQ(button->onClick.listenerCount(), 0);
}

TEST_F(FlowFixture, CompleteButtonOutsideAnySectionDoesNothing) {
    EnterSection(SectionType::Start);
    // Has no parent, so the search upwards ends without finding a section, even though Start is
    // running.
    GameObject* go = GameObject::Create("Loose");
    auto* button = go->AddComponent<Button>();
    go->AddComponent<Vexo::UI::SectionCompleteButton>();
    button->onClick.Invoke();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(ux->CurrentSection(), SectionType::Start);
}
