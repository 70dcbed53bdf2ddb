#pragma once
// A behaviour that writes every lifecycle callback it receives into a shared journal, so tests
// can check the order of calls across objects.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace coretest {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    int Count(const std::string& s) const {
        int n = 0;
        for (const auto& l : lines) n += l == s ? 1 : 0;
        return n;
    }
    void Clear() { lines.clear(); }
};

class Recorder : public engine::Cloneable<Recorder> {
public:
    Journal* journal = nullptr;
    std::string label;
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void FixedUpdate() override { Add("FixedUpdate"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnApplicationFocus(bool focus) override { Add(focus ? "Focus" : "Unfocus"); }

private:
    void Add(const std::string& what) {
        if (journal) journal->Add((label.empty() ? name() : label) + "." + what);
    }
};

}  // namespace coretest
