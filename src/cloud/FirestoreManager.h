#pragma once
// The cloud record manager: the player's account record in the cloud and the public game
// settings (the picture price). No cloud record service is connected in this build yet, so the
// price stays 0 until one reads it and a record write reports failure with a log line. Owns the
// price it last read.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "src/cloud/UserData.h"

namespace varnel::Cloud {

class FirestoreManager : public engine::Cloneable<FirestoreManager> {
public:
    // The manager of the running scene; set when created, cleared when destroyed.
    static inline engine::Ref<FirestoreManager> instance;

    // The coin price of one picture from the public settings; 0 until read.
    int dallECost = 0;

    // Writes the whole record; callback(true) only once the cloud has it.
    void SetUserData(const Data::UserData& userData, std::function<void(bool)> callback);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace varnel::Cloud
