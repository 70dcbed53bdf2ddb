#include "src/world/WorldBuild.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Scripts::World {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using Scripts::Data::Item;
using Scripts::Data::ItemsAble;
using Scripts::Data::RoomData;
using Scripts::Data::Value3;

namespace {

const ObjectItem* FindTemplate(const ItemsAble& items, const std::string& key) {
    for (const Ref<GameObject>& candidate : items.items) {
        const GameObject* object = candidate.get();
        if (!object) continue;
        const ObjectItem* marker = object->GetComponent<ObjectItem>();
        if (marker && marker->itemIndex == key) return marker;
    }
    return nullptr;
}

}  // namespace

RoomData WorldBuild::GetRoomData() {
    RoomData data;
    data.position = Vector3ToValue3(transform()->localPosition());

    listRoom.clear();
    for (ObjectItem* room : GetComponentsInChildren<ObjectItem>(false)) listRoom.emplace_back(room);

    std::vector<std::optional<Item>> items;
    items.reserve(listRoom.size());
    for (const Ref<ObjectItem>& room : listRoom) {
        const Transform* placed = room->transform();
        Item item;
        item.itemIndex = room->itemIndex;
        if (const Transform* parent = placed->parent()) item.parent = parent->gameObject()->name;
        item.position = Vector3ToValue3(placed->localPosition());
        const Vector3 euler = placed->localEulerAngles();
        item.euler = Value3{NormalizeAngle(euler.x), NormalizeAngle(euler.y), NormalizeAngle(euler.z)};
        // objectType stays item: the saved house never records kinds.
        items.emplace_back(std::move(item));
    }
    data.items = std::move(items);
    return data;
}

std::vector<Ref<ObjectItem>> WorldBuild::LoadRoomData(const RoomData& data, const ItemsAble& items) {
    std::vector<Ref<ObjectItem>> built;
    Transform* container = roomParent.get();
    if (!container) {
        engine::LogError("WorldBuild: no room container set; the house is left as it stands");
        return built;
    }
    // A record without an item list is never written by the game. Tearing the house down for it
    // would leave a house that can never grow again, so the house stays as it stands.
    if (!data.items) {
        engine::LogWarning("WorldBuild: the saved house has no room list; the house is left as it stands");
        return built;
    }

    listRoom.clear();
    // Destroy takes a room out of the container at once, so later sibling indices, free-spot
    // searches and saves in this same frame only ever see the rebuilt rooms.
    std::vector<GameObject*> old;
    old.reserve(static_cast<size_t>(container->childCount()));
    for (int i = 0; i < container->childCount(); ++i) old.push_back(container->GetChild(i)->gameObject());
    for (GameObject* room : old) engine::Destroy(room);

    // An absent position is never written either; the world root then stays where it is.
    if (data.position) transform()->SetLocalPosition(Value3ToVector3(*data.position));

    built.reserve(data.items->size());
    for (size_t i = 0; i < data.items->size(); ++i) {
        const std::optional<Item>& saved = (*data.items)[i];
        // A key without a template (a room type removed from the catalogue, or a damaged save)
        // cannot be rebuilt. Only that room is dropped: the rest of the house is kept, and the
        // none entry in the result tells the caller which saved index went missing.
        const ObjectItem* source = saved && saved->itemIndex ? FindTemplate(items, *saved->itemIndex) : nullptr;
        if (!source) {
            const std::string key = saved && saved->itemIndex ? "'" + *saved->itemIndex + "'" : "(none)";
            engine::LogWarning("WorldBuild: saved room " + std::to_string(i) + " names template " + key +
                               ", which the catalogue does not hold; that room is skipped");
            built.emplace_back(nullptr);
            continue;
        }
        ObjectItem* room = engine::Instantiate(source, container);
        if (!room) {
            engine::LogError("WorldBuild: saved room " + std::to_string(i) + " could not be copied; it is skipped");
            built.emplace_back(nullptr);
            continue;
        }
        // Missing placement keeps the template's own, as the copy already has it.
        if (saved->position) room->transform()->SetLocalPosition(Value3ToVector3(*saved->position));
        if (saved->euler) room->transform()->SetLocalRotation(Value3ToRotation(*saved->euler));
        listRoom.emplace_back(room);
        built.emplace_back(room);
    }
    return built;
}

Value3 WorldBuild::Vector3ToValue3(const Vector3& value) { return Value3{value.x, value.y, value.z}; }

Vector3 WorldBuild::Value3ToVector3(const Value3& value) { return Vector3(value.x, value.y, value.z); }

engine::Quaternion WorldBuild::Value3ToRotation(const Value3& value) {
    return engine::Quaternion::Euler(value.x, value.y, value.z);
}

float WorldBuild::NormalizeAngle(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // Adding 360 to a tiny negative angle rounds to exactly 360 in float.
    if (wrapped >= 360.0f || wrapped == 0.0f) wrapped = 0.0f;
    return wrapped;
}

}  // namespace Scripts::World
