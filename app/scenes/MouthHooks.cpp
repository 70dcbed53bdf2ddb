/*
 * Answers a script's "mouth" line by holding the scene's mouths against a wanted state. Check
 * gathers the blend shape weights through Shapes, puts them in the list LastSeen keeps, then
 * judges the argument. Because every call replaces that list, the order of a script's lines
 * matters: "changed" measures against whichever "mouth" line ran before it.
 */
#include "app/scenes/MouthHooks.h"

#include <cmath>
#include <string>
#include <string_view>

#include "app/automation/Hooks.h"
#include "engine/core/SceneManager.h"
#include "src/voice/MouthMovement.h"

namespace app {
namespace {

using Scripts::Voice::MouthMovement;

// Every active character's mouth weights (jaw, ah, ee, oh) in hierarchy order.
std::vector<float> Shapes(float* widest) {
    std::vector<float> weights;
    *widest = 0.0f;
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    if (!scene) return weights;
    for (const MouthMovement* mouth : scene->FindObjectsOfType<MouthMovement>()) {
        const engine::SkinnedMeshRenderer* face = mouth->face.get();
        // A mouth without a face adds neither weights nor openness, so the list holds exactly four
        // entries per face.
        if (!face) continue;
        *widest = std::max(*widest, mouth->openness());
        for (int shape : {mouth->shapes.open, mouth->shapes.a, mouth->shapes.i, mouth->shapes.o})
            weights.push_back(face->GetBlendShapeWeight(shape));
    }
    return weights;
}

std::vector<float>& LastSeen() {
    static std::vector<float> seen;
    return seen;
}

engine::Result<void> Check(std::string_view argument) {
    float widest = 0.0f;
    const std::vector<float> now = Shapes(&widest);
    const std::vector<float> before = LastSeen();
    // Stored before any verdict, so a failed line, an unknown word or an empty scene also becomes
    // the base of the next comparison.
    LastSeen() = now;
    if (now.empty()) return engine::Fail(engine::ErrorKind::Unavailable, "no character with a moving mouth is in the scene");
    float total = 0.0f, change = 0.0f;
    for (std::size_t i = 0; i < now.size(); ++i) {
        total += now[i];
        // Lists of different length cannot be paired up, as on the first look or after a character
        // came or went; change then stays 0.
        if (before.size() == now.size()) change = std::max(change, std::fabs(now[i] - before[i]));
    }
    if (argument == "shut") {
        if (total == 0.0f) return engine::Ok();
        return engine::Fail(engine::ErrorKind::Invalid, "a mouth is open (weights add up to " + std::to_string(total) + ")");
    }
    if (argument == "open") {
        if (widest > 0.05f) return engine::Ok();
        return engine::Fail(engine::ErrorKind::Invalid, "no mouth is open (the widest is " + std::to_string(widest) + ")");
    }
    if (argument == "shut-or-open") return engine::Ok();  // only looks, for a "changed" to follow
    if (argument == "changed") {
        // Both conditions are needed: a jaw going from 0 to 12 gives a change of 12 and passes,
        // while a drift of 0.4 fails.
        if (before.size() == now.size() && change >= 1.0f) return engine::Ok();
        return engine::Fail(engine::ErrorKind::Invalid, "no mouth changed its shape since the last look (at most " +
                                                            std::to_string(change) + ")");
    }
    return engine::Fail(engine::ErrorKind::Invalid,
                        "mouth wants \"shut\", \"open\", \"shut-or-open\" or \"changed\", not \"" + std::string(argument) + "\"");
}

}  // namespace

void MouthHooks::Awake() { automation::RegisterHook(kMouth, Check); }

void MouthHooks::OnDestroy() { automation::UnregisterHook(kMouth); }

}  // namespace app
