/*
 * Assembles house objects from the parent down and then attaches the components that work on them.
 * BuildHouse creates the root and container, gets the connection points from BuildRoomConnect and
 * wires the results into the builder and the finder. BuildRoomTemplate, Catalogue and PlaceRoom
 * cover the rooms: a template is marked with a key, listed, and copied into the container.
 */
#include "src/world/HouseBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"

namespace Scripts::World {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

HouseBuilder::House HouseBuilder::BuildHouse(Transform* parent, const std::vector<Vector3>& connectOffsets,
                                             const std::string& worldName, const std::string& containerName) {
    House house;
    GameObject* world = GameObject::Create(worldName, parent);
    GameObject* container = GameObject::Create(containerName, world->transform());
    house.roomParent = container->transform();
    house.roomConnect = BuildRoomConnect(world->transform(), connectOffsets);

    house.worldBuild = world->AddComponent<WorldBuild>();
    // The builder and the finder must share one container, or free spots would be worked out from
    // other rooms than those built.
    house.worldBuild->roomParent = house.roomParent;
    house.roomManager = world->AddComponent<RoomManager>();
    house.roomManager->roomParent = house.roomParent;
    house.roomManager->baseRoomConnect = house.roomConnect;
    return house;
}

RoomConnect* HouseBuilder::BuildRoomConnect(Transform* parent, const std::vector<Vector3>& offsets,
                                            const std::string& name) {
    GameObject* holder = GameObject::Create(name, parent);
    for (size_t i = 0; i < offsets.size(); ++i) {
        // Points are numbered from zero, so three offsets give Point0, Point1 and Point2.
        GameObject* point = GameObject::Create("Point" + std::to_string(i), holder->transform());
        point->transform()->SetLocalPosition(offsets[i]);
    }
    RoomConnect* connect = holder->AddComponent<RoomConnect>();
    connect->connectParent = holder->transform();
    return connect;
}

ObjectItem* HouseBuilder::BuildRoomTemplate(const std::string& name, const std::string& key, Transform* parent) {
    GameObject* room = GameObject::Create(name, parent);
    ObjectItem* marker = room->AddComponent<ObjectItem>();
    marker->itemIndex = key;
    return marker;
}

ObjectItem* HouseBuilder::PlaceRoom(const ObjectItem& roomTemplate, Transform* roomParent, const Vector3& localPosition,
                                    float yaw) {
    // The copy brings the template's key along; position and yaw are then set relative to the
    // container, replacing the template's own. No copy means a null result.
    ObjectItem* room = engine::Instantiate(&roomTemplate, roomParent);
    if (!room) return nullptr;
    room->transform()->SetLocalPosition(localPosition);
    room->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    return room;
}

std::shared_ptr<Scripts::Data::ItemsAble> HouseBuilder::Catalogue(const std::vector<ObjectItem*>& roomTemplates) {
    auto catalogue = std::make_shared<Scripts::Data::ItemsAble>();
    // A null marker still adds an empty entry, so entry i belongs to template i.
    for (ObjectItem* marker : roomTemplates) catalogue->items.emplace_back(marker ? marker->gameObject() : nullptr);
    return catalogue;
}

std::vector<Vector3> HouseBuilder::SquareNeighbours(float d) {
    // The height stays 0, so the neighbours lie on one floor. A d of 4 puts the first at (4, 0,
    // 0); a negative d would swap right with left and forward with back.
    return {Vector3(d, 0.0f, 0.0f), Vector3(-d, 0.0f, 0.0f), Vector3(0.0f, 0.0f, d), Vector3(0.0f, 0.0f, -d)};
}

}  // namespace Scripts::World
