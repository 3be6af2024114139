#include "LevelRun.h"

#include "content/BodyClip.h"
#include "content/builder/LevelBuilderBase.h"
#include "content/catalog/ClipTable.h"
#include "content/levels/LevelFileError.h"
#include "content/levels/LevelXmlReader.h"
#include "engine/animation/MultiframeSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"
#include "level/LumbrixGame.h"
#include "level/physics/PhysicsWorld.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/HeadlessPlatform.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <cxxabi.h>
#include <fstream>
#include <map>
#include <memory>
#include <typeinfo>
#include <vector>

namespace lumbrix {

namespace {

std::string Fixed(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    // No "-0.0000": a value that rounds to zero prints the same whatever its sign.
    return std::string(text) == "-0.0000" ? "0.0000" : text;
}

std::string PointText(const b2Vec2& p) {
    return "(" + Fixed(p.x) + ", " + Fixed(p.y) + ")";
}

// A class name without its namespaces ("Sprite", "StoneBodyClip").
template <class T> std::string ClassName(const T& object) {
    int status = 0;
    char* text = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && text != nullptr ? text : typeid(object).name();
    std::free(text);
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

const char* BodyTypeName(b2BodyType type) {
    switch (type) {
    case b2_staticBody:
        return "static";
    case b2_kinematicBody:
        return "kinematic";
    case b2_dynamicBody:
        return "dynamic";
    }
    return "?";
}

// The resource a node draws: an atlas name for sprites and movie clips, a clip class's path for
// generated classes, "-" for plain nodes.
std::string ResourcePath(const tarvel2d::Node& node) {
    if (const auto* clip = dynamic_cast<const tarvel2d::MultiframeSprite*>(&node)) {
        if (clip->SourceData())
            return clip->SourceData()->Name();
    }
    if (const auto* sprite = dynamic_cast<const tarvel2d::Sprite*>(&node)) {
        if (sprite->SpriteData())
            return sprite->SpriteData()->Name();
    }
    const std::string type = ClassName(node);
    for (const ClipTable::Class& generated : ClipTable::Classes()) {
        if (type == generated.Name)
            return generated.Path;
    }
    return "-";
}

std::string FixtureText(const b2Fixture& fixture) {
    std::string text = "  fixture ";
    const b2Shape* shape = fixture.GetShape();
    switch (shape->GetType()) {
    case b2Shape::e_circle: {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        text += "circle radius=" + Fixed(circle->m_radius) + " centre=" + PointText(circle->m_p);
        break;
    }
    case b2Shape::e_polygon: {
        const auto* polygon = static_cast<const b2PolygonShape*>(shape);
        b2Vec2 low = polygon->m_vertices[0];
        b2Vec2 high = low;
        for (int i = 1; i < polygon->m_count; ++i) {
            low = b2Min(low, polygon->m_vertices[i]);
            high = b2Max(high, polygon->m_vertices[i]);
        }
        text += "polygon points=" + std::to_string(polygon->m_count) + " size=" + Fixed(high.x - low.x) +
                "x" + Fixed(high.y - low.y);
        break;
    }
    case b2Shape::e_edge: {
        const auto* edge = static_cast<const b2EdgeShape*>(shape);
        text += "edge from=" + PointText(edge->m_vertex1) + " to=" + PointText(edge->m_vertex2);
        break;
    }
    case b2Shape::e_chain:
        text += "chain points=" + std::to_string(static_cast<const b2ChainShape*>(shape)->m_count);
        break;
    case b2Shape::e_typeCount:
        break;
    }
    const b2Filter& filter = fixture.GetFilterData();
    text += " category=" + std::to_string(filter.categoryBits) + " mask=" + std::to_string(filter.maskBits) +
            " group=" + std::to_string(filter.groupIndex) + " sensor=" + (fixture.IsSensor() ? "yes" : "no");
    const UserData& data = PhysicsWorld::FixtureData(&fixture);
    switch (data.GetKind()) {
    case UserData::Kind::None:
        text += " data=none";
        break;
    case UserData::Kind::Settings:
        text += " data=settings";
        break;
    case UserData::Kind::Number:
        text += " data=number";
        break;
    case UserData::Kind::GameObject:
        text += " data=object";
        break;
    }
    return text;
}

void WriteTree(const tarvel2d::Node& node, int depth, std::ostream& out) {
    for (const std::shared_ptr<tarvel2d::Node>& child : node.Children()) {
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "node " << ClassName(*child) << ' '
            << ResourcePath(*child) << " layer=" << child->Layer() << " x=" << Fixed(child->X())
            << " y=" << Fixed(child->Y()) << " rotation=" << Fixed(child->Rotation())
            << " scale=" << Fixed(child->ScaleX()) << 'x' << Fixed(child->ScaleY()) << '\n';
        WriteTree(*child, depth + 1, out);
    }
}

std::shared_ptr<Level> ReadLevel(const std::string& path) {
    try {
        std::ifstream stream(path, std::ios::binary);
        if (!stream)
            throw tarvel2d::FileNotFoundException("Could not find file '" + path + "'.", path);
        return LevelXmlReader::Read(stream);
    } catch (...) {
        LevelFileError::RethrowIn(path);
    }
}

} // namespace

void LevelRun::Run(const Options& options, std::ostream& out) {
    std::shared_ptr<Level> level = ReadLevel(options.File);

    HeadlessPlatform platform(64, 64);
    HeadlessGame game;
    platform.Start(game);
    auto running = std::make_shared<LumbrixGame>(options.Chapter);
    game.Scene().AddChild(running);
    // As the running level loads a level: build it, then the game's time scale.
    try {
        running->ProcessLevel(level);
    } catch (...) {
        LevelFileError::RethrowIn(options.File);
    }
    LevelBuilderBase& builder = *running->Builder();
    builder.SetTimeScale(1.2f);

    for (int32_t frame = 0; frame < options.Frames; ++frame)
        game.Update(FrameTime);

    out << "level " << options.File << " chapter=" << options.Chapter << " frames=" << options.Frames
        << " size=" << Fixed(builder.LevelSize().X) << 'x' << Fixed(builder.LevelSize().Y) << '\n';

    // Box2D lists the newest body first.
    std::vector<b2Body*> bodies;
    for (b2Body* body = builder.World().World().GetBodyList(); body != nullptr; body = body->GetNext())
        bodies.insert(bodies.begin(), body);
    std::vector<b2Joint*> joints;
    for (b2Joint* joint = builder.World().World().GetJointList(); joint != nullptr; joint = joint->GetNext())
        joints.insert(joints.begin(), joint);

    // Names by item id (the first id in order when a thing has several), for things still in the world.
    std::map<const b2Body*, std::string> bodyNames;
    std::map<const b2Joint*, std::string> jointNames;
    std::map<std::string, PhysicsItem> items(builder.PhysicsItems().begin(), builder.PhysicsItems().end());
    for (const auto& [id, item] : items) {
        if (item.GetKind() == PhysicsItem::Kind::Body &&
            std::find(bodies.begin(), bodies.end(), item.AsBody()) != bodies.end())
            bodyNames.emplace(item.AsBody(), id);
        else if (item.GetKind() == PhysicsItem::Kind::Joint && item.AsJoint())
            jointNames.emplace(item.AsJoint().Get(), id);
    }
    bodyNames[builder.GroundBody()] = "ground";
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (!bodyNames.contains(bodies[i]))
            bodyNames[bodies[i]] = "#" + std::to_string(i);
    }

    for (b2Body* body : bodies) {
        std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(body);
        out << "body " << bodyNames[body] << ' ' << BodyTypeName(body->GetType())
            << " x=" << Fixed(body->GetPosition().x) << " y=" << Fixed(body->GetPosition().y)
            << " angle=" << Fixed(body->GetAngle()) << " object=" << (object ? ClassName(*object) : "-")
            << " view=" << (object && object->Clip() ? ResourcePath(*object->Clip()) : "-") << '\n';
        std::vector<const b2Fixture*> fixtures;
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext())
            fixtures.insert(fixtures.begin(), fixture);
        for (const b2Fixture* fixture : fixtures)
            out << FixtureText(*fixture) << '\n';
    }

    for (std::size_t i = 0; i < joints.size(); ++i) {
        b2Joint* joint = joints[i];
        const std::string name = jointNames.contains(joint) ? jointNames[joint] : "#" + std::to_string(i);
        out << "joint " << name;
        if (auto* revolute = dynamic_cast<b2RevoluteJoint*>(joint)) {
            out << " revolute " << bodyNames[joint->GetBodyA()] << ' ' << bodyNames[joint->GetBodyB()]
                << " anchorA=" << PointText(joint->GetAnchorA())
                << " anchorB=" << PointText(joint->GetAnchorB())
                << " limits=" << (revolute->IsLimitEnabled() ? "on" : "off")
                << " lower=" << Fixed(revolute->GetLowerLimit())
                << " upper=" << Fixed(revolute->GetUpperLimit())
                << " motor=" << (revolute->IsMotorEnabled() ? "on" : "off")
                << " speed=" << Fixed(revolute->GetMotorSpeed())
                << " torque=" << Fixed(revolute->GetMaxMotorTorque());
        } else {
            out << " other " << bodyNames[joint->GetBodyA()] << ' ' << bodyNames[joint->GetBodyB()]
                << " anchorA=" << PointText(joint->GetAnchorA())
                << " anchorB=" << PointText(joint->GetAnchorB());
        }
        out << '\n';
    }

    if (options.Tree) {
        out << "tree\n";
        WriteTree(*running->ContentNode(), 1, out);
    }
    out.flush();
    // The level goes before the game and its content.
    running->RemoveFromParent();
    running.reset();
}

} // namespace lumbrix
