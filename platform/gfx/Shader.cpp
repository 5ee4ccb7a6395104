/*
 * Turns shader source text into passes and compiles their GPU programs when they are first needed.
 * Parse splits the text into state, properties and code sections, and the constructor scans that
 * code to see which variants each pass can tell apart. Program then picks a slot by shading tier
 * and light count, and has the whole tier built if that slot is empty or out of date. Shaders are
 * found by name in one registry, which loads the built-in ones on first use, and global values
 * live in one shared property set. No locks guard this state, so callers must keep to one thread.
 */
#include "platform/gfx/Shader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <sstream>

#include "platform/gfx/BuiltinShaders.h"
#include "platform/gfx/GraphicsLog.h"
#include "platform/gfx/ShaderProgram.h"

namespace {

// Returns a view into the caller's text, so it must not outlive it. The casts matter because
// std::isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole string must be a number: "1.5" passes and "1.5x" fails. from_chars ignores the locale
// and takes no leading space or '+'.
bool ParseFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Takes a queue name with an optional offset, or a plain number. "Transparent+10" gives the
// transparent queue's value plus 10.
bool ParseQueue(std::string_view text, int& out) {
    static const std::map<std::string, int> names = {{"background", RenderQueue::Background},
                                                     {"geometry", RenderQueue::Geometry},
                                                     {"alphatest", RenderQueue::AlphaTest},
                                                     {"transparent", RenderQueue::Transparent},
                                                     {"overlay", RenderQueue::Overlay}};
    std::string t = Lower(Trim(text));
    int offset = 0;
    // A sign at position 0 belongs to a plain number such as "-5", so only a later one splits off
    // an offset.
    if (auto plus = t.find_first_of("+-"); plus != std::string::npos && plus > 0) {
        // from_chars rejects '+' but reads '-', so only a '+' is stepped over: "geometry-1" gives
        // offset -1.
        auto [p, ec] =
            std::from_chars(t.data() + plus + (t[plus] == '+'), t.data() + t.size(), offset);
        if (ec != std::errc()) return false;
        t = t.substr(0, plus);
    }
    if (auto it = names.find(t); it != names.end()) {
        out = it->second + offset;
        return true;
    }
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && p == t.data() + t.size();
}

// The key must already be lower case, while the value may be in any case. On false, `s` is
// unchanged, and the caller reports the bad value.
bool ParseState(const std::string& key, const std::string& value, RenderState& s) {
    const std::string v = Lower(value);
    if (key == "blend") {
        static const std::map<std::string, BlendMode> m = {
            {"off", BlendMode::Off},
            {"alpha", BlendMode::Alpha},
            {"premultiplied", BlendMode::Premultiplied},
            {"additive", BlendMode::Additive},
            {"multiply", BlendMode::Multiply}};
        auto it = m.find(v);
        if (it == m.end()) return false;
        s.blend = it->second;
        return true;
    }
    if (key == "zwrite") {
        if (v != "on" && v != "off") return false;
        s.zWrite = v == "on";
        return true;
    }
    if (key == "ztest") {
        static const std::map<std::string, CompareFunction> m = {
            {"never", CompareFunction::Never},         {"less", CompareFunction::Less},
            {"equal", CompareFunction::Equal},         {"lequal", CompareFunction::LessEqual},
            {"greater", CompareFunction::Greater},     {"notequal", CompareFunction::NotEqual},
            {"gequal", CompareFunction::GreaterEqual}, {"always", CompareFunction::Always}};
        auto it = m.find(v);
        if (it == m.end()) return false;
        s.zTest = it->second;
        return true;
    }
    if (key == "cull") {
        static const std::map<std::string, CullMode> m = {
            {"off", CullMode::Off}, {"front", CullMode::Front}, {"back", CullMode::Back}};
        auto it = m.find(v);
        if (it == m.end()) return false;
        s.cull = it->second;
        return true;
    }
    return false;
}

// w[0] is the directive itself, so "@property _Tint color 1 0 0 1" has its name in w[1], its type
// in w[2] and its values from w[3] on. On false, `why` says what is wrong and `p` may be partly
// filled.
bool ParseProperty(const std::vector<std::string>& w, ShaderPropertyInfo& p, std::string& why) {
    if (w.size() < 3) {
        why = "a property needs a name and a type";
        return false;
    }
    p.name = w[1];
    const std::string type = Lower(w[2]);
    static const std::map<std::string, ShaderPropertyType> types = {
        {"float", ShaderPropertyType::Float},     {"int", ShaderPropertyType::Int},
        {"color", ShaderPropertyType::Color},     {"vector", ShaderPropertyType::Vector},
        {"texture", ShaderPropertyType::Texture}, {"cube", ShaderPropertyType::Cube}};
    auto it = types.find(type);
    if (it == types.end()) {
        why = "unknown property type '" + w[2] + "'";
        return false;
    }
    p.type = it->second;
    if (p.type == ShaderPropertyType::Texture || p.type == ShaderPropertyType::Cube) {
        // With no fourth word the default is "white", which is in the known list, so the error
        // below can rely on w[3] being there.
        p.defaultTexture = w.size() > 3 ? Lower(w[3]) : "white";
        static const char* known[] = {"white", "black", "grey", "gray", "normal", "bump"};
        if (std::find(std::begin(known), std::end(known), p.defaultTexture) == std::end(known)) {
            why = "unknown default texture '" + w[3] + "'";
            return false;
        }
        return true;
    }
    // An upper limit only: fewer numbers are accepted, and the remaining components keep their
    // initial values. A colour with five numbers is refused.
    const size_t wanted =
        (p.type == ShaderPropertyType::Color || p.type == ShaderPropertyType::Vector) ? 4 : 1;
    if (w.size() > 3 + wanted) {
        why = "too many values for property " + p.name;
        return false;
    }
    for (size_t i = 3; i < w.size(); ++i)
        if (!ParseFloat(w[i], p.defaultValue[static_cast<int>(i - 3)])) {
            why = "bad number '" + w[i] + "'";
            return false;
        }
    return true;
}

struct Registry {
    // std::less<> lets Find look up a string_view without building a string first.
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    bool builtinsLoaded = false;
};

// Built-ins are loaded before any caller gets the registry, so a shader registered later under the
// same name replaces the built-in and is not overwritten by it.
Registry& Shaders() {
    static Registry r;
    if (!r.builtinsLoaded) {
        // Set before parsing, so a nested call during loading would not start the loading again.
        r.builtinsLoaded = true;
        for (std::string_view source : detail::BuiltinShaderSources()) {
            std::string error;
            auto shader = Shader::Parse(source, &error);
            // A broken built-in is a bug here; the tests compile every one of them.
            if (!shader) {
                GraphicsLog::Write("built-in shader: " + error);
                continue;
            }
            r.shaders[shader->name()] = shader;
        }
    }
    return r;
}

}  // namespace

// The compiled programs of one pass. Variants that the pass's code can't tell apart share a slot,
// which saves compiling the same program several times.
struct Shader::PassPrograms {
    bool tiered = false;  // calls the shadow, reflection or surface lighting helpers
    bool lit = false;     // adds up the secondary lights
    // By tier, then by the count of secondary lights.
    std::array<std::unique_ptr<detail::GpuProgram>, 3 * (detail::kMaxSecondaryLights + 1)> slots;

    // Maps a variant to its slot. An untiered pass always uses tier 2 and an unlit one the highest
    // light count, so a pass that is neither has a single slot. If kMaxSecondaryLights were 4,
    // tier 1 with 3 lights would be slot 1 * 5 + 3 = 8.
    int Index(ShaderVariant v) const {
        const int tier = tiered ? std::clamp(static_cast<int>(v.tier), 0, 2) : 2;
        const int lights = lit ? std::clamp(v.lights, 0, detail::kMaxSecondaryLights)
                               : detail::kMaxSecondaryLights;
        return tier * (detail::kMaxSecondaryLights + 1) + lights;
    }
};

Shader::Shader(std::string name, std::vector<ShaderPass> passes, int renderQueue,
               std::vector<ShaderPropertyInfo> properties)
    : name_(std::move(name)),
      passes_(std::move(passes)),
      renderQueue_(renderQueue),
      properties_(std::move(properties)) {
    for (auto& p : properties_) p.id = PropertyToID(p.name);
    // Runs parallel to passes_: the same index gives a pass and its programs.
    programs_.resize(passes_.size());
    for (size_t i = 0; i < passes_.size(); ++i) {
        // A plain text search of the common and fragment code; vertex code is not looked at. A
        // name that appears only in a comment counts too, which costs extra variants but no
        // correctness. A new helper that depends on tier or lights must be added to these lists,
        // or its pass would get only one variant.
        const std::string code = passes_[i].common + passes_[i].fragment;
        auto uses = [&](const char* name) { return code.find(name) != std::string::npos; };
        programs_[i].lit =
            uses("k_LightSurface") || uses("k_SecondaryLight") || uses("KESTRANI_SECONDARY_LIGHTS");
        // A lit pass is always tiered as well, so it gets a slot for each pair of tier and light
        // count.
        programs_[i].tiered = programs_[i].lit || uses("k_MainLightShadow") ||
                              uses("k_Environment") || uses("KESTRANI_SHADOW_TAPS") ||
                              uses("KESTRANI_REFLECTIONS");
    }
}

// Defined here because destroying programs_ needs the full PassPrograms type.
Shader::~Shader() = default;

// Reads line by line: a line starting with '@' is a directive, and other lines go to the section
// opened last. Gives null on the first error, with the shader's name, if known, and the line in
// `error`.
std::shared_ptr<Shader> Shader::Parse(std::string_view source, std::string* error) {
    std::string name;
    int queue = RenderQueue::Geometry;
    std::vector<ShaderPropertyInfo> props;
    // What stands before the first @pass is shared. Each pass starts from a copy of this state, so
    // its own directives change that pass alone.
    RenderState sharedState;
    std::string sharedCommon, sharedVertex, sharedFragment;
    std::vector<ShaderPass> passes;
    // Points at the string now being filled, in a pass or in the shared code; null until a section
    // opens.
    std::string* section = nullptr;
    int lineNo = 0;

    auto fail = [&](const std::string& why) -> std::shared_ptr<Shader> {
        if (error)
            *error = (name.empty() ? std::string("shader") : "shader " + name) + ", line " +
                     std::to_string(lineNo) + ": " + why;
        return nullptr;
    };

    size_t pos = 0;
    // The <= lets an empty source, or the end after a final newline, count as one more empty line;
    // pos then passes the size and the loop stops.
    while (pos <= source.size()) {
        size_t end = source.find('\n', pos);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        std::string_view trimmed = Trim(line);
        // Checked inside sections too, so no line of shader code may begin with '@'.
        if (trimmed.empty() || trimmed[0] != '@') {
            if (section) {
                // The untrimmed line is kept, with its indentation, comments and blank lines.
                section->append(line);
                section->push_back('\n');
            } else if (!trimmed.empty() && trimmed.substr(0, 2) != "//") {
                return fail("code outside a @common, @vertex or @fragment section");
            }
            continue;
        }
        auto words = Words(trimmed.substr(1));
        const std::string key = words.empty() ? "" : Lower(words[0]);
        // Taken from the line and not from `words`, so inner spaces and case survive: "@shader My
        // Glass" is named "My Glass".
        std::string rest(Trim(trimmed.substr(1 + (words.empty() ? 0 : words[0].size()))));
        ShaderPass* pass = passes.empty() ? nullptr : &passes.back();
        RenderState& state = pass ? pass->state : sharedState;
        if (key == "shader") {
            name = rest;
        } else if (key == "queue") {
            if (!ParseQueue(rest, queue)) return fail("bad queue '" + rest + "'");
        } else if (key == "property") {
            ShaderPropertyInfo p;
            std::string why;
            if (!ParseProperty(words, p, why)) return fail(why);
            props.push_back(std::move(p));
        } else if (key == "pass") {
            ShaderPass p;
            p.name = rest;
            p.state = sharedState;
            passes.push_back(std::move(p));
            // push_back may move the passes, which would leave `section` dangling. The new pass
            // has to open its own section before any code.
            section = nullptr;
        } else if (key == "common") {
            section = pass ? &pass->common : &sharedCommon;
        } else if (key == "vertex") {
            section = pass ? &pass->vertex : &sharedVertex;
        } else if (key == "fragment") {
            section = pass ? &pass->fragment : &sharedFragment;
        } else if (key == "blend" || key == "zwrite" || key == "ztest" || key == "cull") {
            if (!ParseState(key, rest, state)) return fail("bad value '" + rest + "' for @" + key);
        } else {
            return fail("unknown directive @" + (words.empty() ? std::string() : words[0]));
        }
    }
    // Checked only after the loop, as @shader may stand on any line.
    if (name.empty()) return fail("missing @shader name");
    // A source without @pass becomes one unnamed pass made of the shared state and code.
    if (passes.empty()) {
        ShaderPass p;
        p.state = sharedState;
        passes.push_back(std::move(p));
    }
    // Common code adds up, shared part first, so a pass can use what the shared part declares.
    // Vertex and fragment code do not add up: a pass's own code replaces the shared code.
    for (auto& p : passes) {
        p.common = sharedCommon + p.common;
        if (p.vertex.empty()) p.vertex = sharedVertex;
        if (p.fragment.empty()) p.fragment = sharedFragment;
        if (p.vertex.empty() || p.fragment.empty())
            return fail("pass '" + p.name + "' needs both @vertex and @fragment code");
    }
    return std::make_shared<Shader>(std::move(name), std::move(passes), queue, std::move(props));
}

// Names are matched exactly, case included; an unknown name gives null.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& r = Shaders();
    auto it = r.shaders.find(name);
    return it == r.shaders.end() ? nullptr : it->second;
}

// A shader of the same name is replaced. Holders of the old one keep it alive through their own
// pointers.
void Shader::Register(std::shared_ptr<Shader> shader) {
    if (!shader) return;
    // std::move is only a cast here; the pointer is emptied inside the assignment, after name()
    // has been read for the key.
    Shaders().shaders[shader->name()] = std::move(shader);
}

// The first match wins. Passing the -1 on to Program is harmless: it gives null and an error.
int Shader::FindPass(std::string_view passName) const {
    for (size_t i = 0; i < passes_.size(); ++i)
        if (passes_[i].name == passName) return static_cast<int>(i);
    return -1;
}

// The pointer leads into properties_, so it must not outlive the shader.
const ShaderPropertyInfo* Shader::FindProperty(int id) const {
    for (const auto& p : properties_)
        if (p.id == id) return &p;
    return nullptr;
}

detail::GpuProgram* Shader::Program(int pass, std::string* error) const {
    return Program(pass, ShaderVariant{}, error);
}

// The slot owns the program, so the returned pointer may dangle once a later call rebuilds that
// slot. Gives null, with the reason in `error`, for a bad pass index or a failed build.
detail::GpuProgram* Shader::Program(int pass, ShaderVariant variant, std::string* error) const {
    if (pass < 0 || pass >= passCount()) {
        if (error) *error = "shader " + name_ + " has no pass " + std::to_string(pass);
        return nullptr;
    }
    PassPrograms& programs = programs_[pass];
    auto& slot = programs.slots[programs.Index(variant)];
    // Builds every light count of the tier at once, so a batch that later gains or loses a light
    // finds its program ready. Errors are not taken from here: only the requested slot decides,
    // and another count may fail without harm.
    if (!slot || !slot->UpToDate()) BuildTier(pass, static_cast<int>(variant.tier), nullptr);
    // `slot` is a reference, so it now shows the program just built. A failed program stays in its
    // slot and is not compiled again while it is up to date.
    if (!slot->ok()) {
        if (error) *error = slot->error();
        return nullptr;
    }
    return slot.get();
}

// Goes on after a failure so that every slot gets filled, but reports only the first error.
bool Shader::BuildTier(int pass, int tier, std::string* error) const {
    constexpr int kCounts = detail::kMaxSecondaryLights + 1;
    PassPrograms& programs = programs_[pass];
    bool ok = true;
    for (int lights = 0; lights < kCounts; ++lights) {
        // Passes without lights or tiers share their slots, so each is built once.
        const int index = programs.Index({static_cast<ShadingTier>(tier), lights});
        auto& slot = programs.slots[index];
        // The index is split back into the variant that the slot stands for, which may differ from
        // the one asked for. With kCounts 5, index 8 is tier 1 with 3 lights.
        if (!slot || !slot->UpToDate())
            slot = detail::GpuProgram::Build(
                name_, passes_[pass], {static_cast<ShadingTier>(index / kCounts), index % kCounts});
        if (!slot->ok() && ok) {
            if (error) *error = slot->error();
            ok = false;
        }
    }
    return ok;
}

// Stops at the first tier that fails; the tiers after it are left to be built on demand.
bool Shader::BuildAllVariants(std::string* error) const {
    for (int p = 0; p < passCount(); ++p)
        for (int tier = 0; tier < 3; ++tier)
            if (!BuildTier(p, tier, error)) return false;
    return true;
}

// DrawBatches hands these to each program as the layer after the item's, the material's and the
// frame's values.
ShaderProperties& Shader::Globals() {
    static ShaderProperties globals;
    return globals;
}

void Shader::SetGlobalFloat(std::string_view n, float v) {
    Globals().SetFloat(PropertyToID(n), v);
}
// Kept as a float, which is exact for whole numbers up to 16777216. GetGlobalFloat reads it back.
void Shader::SetGlobalInt(std::string_view n, int v) {
    Globals().SetFloat(PropertyToID(n), static_cast<float>(v));
}
void Shader::SetGlobalVector(std::string_view n, glm::vec4 v) {
    Globals().SetVector(PropertyToID(n), v);
}
// Stored as given, in the same form as a vector, so GetGlobalVector reads it back.
void Shader::SetGlobalColor(std::string_view n, glm::vec4 v) {
    Globals().SetVector(PropertyToID(n), v);
}
void Shader::SetGlobalMatrix(std::string_view n, const glm::mat4& v) {
    Globals().SetMatrix(PropertyToID(n), v);
}
void Shader::SetGlobalTexture(std::string_view n, std::shared_ptr<Texture> v) {
    Globals().SetTexture(PropertyToID(n), std::move(v));
}
void Shader::SetGlobalVectorArray(std::string_view n, std::vector<glm::vec4> v) {
    Globals().SetVectorArray(PropertyToID(n), std::move(v));
}

// An unset name reads as 0, which can't be told from a value set to 0.
float Shader::GetGlobalFloat(std::string_view n) {
    const float* v = Globals().FindFloat(PropertyToID(n));
    return v ? *v : 0.0f;
}
glm::vec4 Shader::GetGlobalVector(std::string_view n) {
    const glm::vec4* v = Globals().FindVector(PropertyToID(n));
    return v ? *v : glm::vec4(0);
}
// An unset matrix reads as the identity, so multiplying by it changes nothing.
glm::mat4 Shader::GetGlobalMatrix(std::string_view n) {
    const glm::mat4* v = Globals().FindMatrix(PropertyToID(n));
    return v ? *v : glm::mat4(1);
}
// Null means either that the name was never set or that it was set to null.
std::shared_ptr<Texture> Shader::GetGlobalTexture(std::string_view n) {
    const auto* v = Globals().FindTexture(PropertyToID(n));
    return v ? *v : nullptr;
}
