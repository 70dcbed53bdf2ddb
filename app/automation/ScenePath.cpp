/*
 * Checks script paths and walks the scene to find the object they name. Resolve validates the
 * path, splits it, then searches twice through Find and Match: first among active objects, then
 * among all. When both searches fail, Explain repeats the search with shorter paths to build the
 * message. The helpers below rely on the checks made in Check and do not repeat them.
 */
#include "app/automation/ScenePath.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace app::automation {
namespace {

constexpr std::string_view kAnywhere = "**";
// The most names an error message lists before it is cut short with an ellipsis.
constexpr int kNamesListed = 12;

// Empty names are kept so that Check can refuse them: "a//b" gives "a", "" and "b", and "a/" gives
// "a" and "". There is at least one part even for an empty path. The parts are views into the
// path, which must outlive them.
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// activeInHierarchy also covers the parents, so an object under a switched-off parent does not
// count as active.
bool Usable(const engine::GameObject& object, bool activeOnly) {
    return !object.IsDestroyed() && (!activeOnly || object.activeInHierarchy());
}

// The first object in hierarchy order below (and including) 'object' whose names from 'object'
// down spell parts[index..]. Backtracks, so a first sibling of the right name that lacks the
// rest of the path does not hide a later one that has it.
engine::GameObject* Match(engine::GameObject& object, const std::vector<std::string_view>& parts, size_t index, bool activeOnly) {
    // An object that is not usable ends its whole branch here, before its children are looked at.
    if (!Usable(object, activeOnly) || object.name != parts[index]) return nullptr;
    if (index + 1 == parts.size()) return &object;
    engine::Transform* t = object.transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* found = Match(*t->GetChild(i)->gameObject(), parts, index + 1, activeOnly)) return found;
    return nullptr;
}

// The parts must have passed Check: front() needs one part, and a leading "**" needs a name after
// it.
engine::GameObject* Find(const engine::Scene& scene, const std::vector<std::string_view>& parts, bool activeOnly) {
    if (parts.front() != kAnywhere) {
        for (engine::GameObject* root : scene.GetRootGameObjects())
            if (auto* found = Match(*root, parts, 0, activeOnly)) return found;
        return nullptr;
    }
    const std::vector<std::string_view> rest(parts.begin() + 1, parts.end());
    engine::GameObject* found = nullptr;
    scene.Visit(!activeOnly, [&](const engine::GameObject& object) {
        found = Match(const_cast<engine::GameObject&>(object), rest, 0, activeOnly);
        // Returning false stops the visit, so the first match in hierarchy order is kept.
        return found == nullptr;
    });
    return found;
}

std::string ListNames(const std::vector<engine::GameObject*>& objects) {
    if (objects.empty()) return "none";
    std::string out;
    int listed = 0;
    for (auto* object : objects) {
        // Tested before a name is added, so exactly 12 objects are listed in full and a 13th
        // becomes the ellipsis.
        if (listed == kNamesListed) {
            out += ", ...";
            break;
        }
        out += (listed++ ? ", " : "") + object->name;
    }
    return out;
}

std::vector<engine::GameObject*> Children(const engine::GameObject& object) {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < object.transform()->childCount(); ++i) out.push_back(object.transform()->GetChild(i)->gameObject());
    return out;
}

std::string Join(const std::vector<std::string_view>& parts, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += (i ? "/" : "") + std::string(parts[i]);
    return out;
}

// Names the longest leading part of the path that exists and what is below it.
std::string Explain(const engine::Scene& scene, const std::vector<std::string_view>& parts) {
    const bool anywhere = parts.front() == kAnywhere;
    const size_t first = anywhere ? 1 : 0;
    for (size_t count = parts.size() - 1; count > first; --count) {
        const std::vector<std::string_view> prefix(parts.begin(), parts.begin() + static_cast<long>(count));
        if (engine::GameObject* found = Find(scene, prefix, false))
            return "'" + Join(parts, count) + "' is " + found->Path() + ", whose children are " + ListNames(Children(*found));
    }
    // Reaching this point means that not even the first name was found.
    if (anywhere) return "no object named '" + std::string(parts[1]) + "' in scene '" + scene.name() + "'";
    return "no root named '" + std::string(parts[0]) + "'; the roots of scene '" + scene.name() + "' are " +
           ListNames(scene.GetRootGameObjects());
}

}  // namespace

// The rules run in this order so that the message names the first fault from the left. Only the
// form is checked, so a script can be refused before any scene exists.
engine::Result<void> ScenePath::Check(std::string_view path) {
    auto bad = [](std::string text) { return engine::Fail(engine::ErrorKind::Invalid, std::move(text)); };
    if (path.empty()) return bad("the path is empty");
    const auto parts = Split(path);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].empty()) return bad("the path '" + std::string(path) + "' has an empty name (a doubled, leading or trailing '/')");
        if (parts[i] == kAnywhere && i != 0) return bad("'**' may only start a path, as in **/name");
    }
    if (parts.size() == 1 && parts[0] == kAnywhere) return bad("'**' needs a name after it, as in **/name");
    return engine::Ok();
}

engine::Result<engine::GameObject*> ScenePath::Resolve(const engine::Scene& scene, std::string_view path) {
    if (auto checked = Check(path); !checked) return checked.error();
    const auto parts = Split(path);
    // The active search covers the whole scene before any inactive object is considered, so an
    // active match late in the hierarchy wins over an inactive one near its start.
    if (auto* active = Find(scene, parts, true)) return active;
    if (auto* inactive = Find(scene, parts, false)) return inactive;
    return engine::Fail(engine::ErrorKind::NotFound, "no object at '" + std::string(path) + "': " + Explain(scene, parts));
}

}  // namespace app::automation
