#pragma once
// A developer tool for item pictures: pressing C photographs the screen into the pictures folder
// as "MMddyyyyHHmmss.png" and marks the item placed under itemParent with an ObjectItem keyed by
// that name. With nothing under itemParent the key does nothing. Owns nothing.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class CaptureItem : public engine::Cloneable<CaptureItem> {
public:
    // Scene setting: the object under which the item to picture is placed.
    engine::Ref<engine::Transform> itemParent;

    void Update() override;
};
