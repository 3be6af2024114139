/*
 * Runs one level headlessly in a LevelHarness for a number of frames and writes a text report of
 * what happened. Run loads the level after giving it any saved stars. In each stepped frame it
 * applies the solution's touches at their mapped frames, counted from the first frame that allows
 * hints, then the command line's place, impulse, touch and action steps, prints the harness's
 * events and notes touches outside the window. The first finishing event fixes the Result. The
 * report ends with a replay line, a listing of every body, fixture and joint, and optionally the
 * node tree. The Parse functions turn command-line and solution text into those steps.
 */
#include "LevelRun.h"

#include "world/BodyClip.h"
#include "world/builder/LevelBuilderBase.h"
#include "content/catalog/ClipTable.h"
#include "content/levels/LevelFileError.h"
#include "content/levels/LevelXmlReader.h"
#include "engine/animation/MultiframeSprite.h"
#include "engine/input/Key.h"
#include "engine/scene/Node.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "engine/util/TypeName.h"
#include "progress/LevelData.h"
#include "progress/UserData.h"
#include "level/PausePanel.h"
#include "level/LumbrixGame.h"
#include "game/headless/LevelHarness.h"
#include "game/headless/SolutionFrames.h"
#include "game/headless/SolutionTouch.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsWorld.h"
#include "world/builder/ItemValues.h"
#include "content/levels/Hashtable.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <typeinfo>
#include <vector>

namespace lumbrix {

namespace {

// Always four fixed decimals: 1.5 prints "1.5000".
std::string Fixed(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    // No "-0.0000": a value that rounds to zero prints the same whatever its sign.
    return std::string(text) == "-0.0000" ? "0.0000" : text;
}

std::string PointText(const b2Vec2& p) {
    return "(" + Fixed(p.x) + ", " + Fixed(p.y) + ")";
}

// A value outside the three body types prints "?".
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
    // A movie clip's source data is tried first, then a sprite's. A node of either kind with no
    // data falls through to the class lookup.
    if (const auto* clip = dynamic_cast<const tarvel2d::MultiframeSprite*>(&node)) {
        if (clip->SourceData())
            return clip->SourceData()->Name();
    }
    if (const auto* sprite = dynamic_cast<const tarvel2d::Sprite*>(&node)) {
        if (sprite->SpriteData())
            return sprite->SpriteData()->Name();
    }
    // Generated classes are matched by their short type name against the clip table.
    const std::string type = tarvel2d::ShortTypeName(typeid(node));
    for (const ClipTable::Class& generated : ClipTable::Classes()) {
        if (type == generated.Name)
            return generated.Path;
    }
    return "-";
}

// Each fixture line starts with two spaces so it sits under its body's line. Its numbers are in
// physics units.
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
        // A polygon is shown by its vertex count and the size of its vertices' bounding box in the
        // body's own frame, not by its points.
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
    // e_typeCount is not a real shape, so the line then carries only the filter and the data kind.
    case b2Shape::e_typeCount:
        break;
    }
    const b2Filter& filter = fixture.GetFilterData();
    // The filter bits are printed as decimal numbers.
    text += " category=" + std::to_string(filter.categoryBits) + " mask=" + std::to_string(filter.maskBits) +
            " group=" + std::to_string(filter.groupIndex) + " sensor=" + (fixture.IsSensor() ? "yes" : "no");
    const PhysicsUserData& data = PhysicsWorld::FixtureData(&fixture);
    switch (data.GetKind()) {
    case PhysicsUserData::Kind::None:
        text += " data=none";
        break;
    case PhysicsUserData::Kind::Settings:
        text += " data=settings";
        break;
    case PhysicsUserData::Kind::Number:
        text += " data=number";
        break;
    case PhysicsUserData::Kind::GameObject:
        text += " data=object";
        break;
    }
    return text;
}

// A preorder walk: each child's line, then its own children indented two more spaces. depth sets
// the indent, and node itself is not printed.
void WriteTree(const tarvel2d::Node& node, int depth, std::ostream& out) {
    for (const std::shared_ptr<tarvel2d::Node>& child : node.Children()) {
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "node " << tarvel2d::ShortTypeName(typeid(*child)) << ' '
            << ResourcePath(*child) << " layer=" << child->Layer() << " x=" << Fixed(child->X())
            << " y=" << Fixed(child->Y()) << " rotation=" << Fixed(child->Rotation())
            << " scale=" << Fixed(child->ScaleX()) << 'x' << Fixed(child->ScaleY()) << '\n';
        WriteTree(*child, depth + 1, out);
    }
}

// "1.23"; no "-0.00".
std::string Fixed2(float value) {
    // For example, 2.5 prints "2.50", and -0.001 prints "-0.00", which becomes "0.00".
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return std::string(text) == "-0.00" ? "0.00" : text;
}

// Any text ParseFloat refuses, and any infinity or NaN it returns, gives none.
std::optional<float> FiniteNumber(const std::string& text) {
    try {
        const float value = tarvel2d::Invariant::ParseFloat(text);
        if (std::isfinite(value))
            return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Empty parts are kept: "5::x" gives "5", "" and "x", and "" gives one empty part. A doubled or
// trailing separator therefore changes the part count that the parsers check.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// "@id" to "id"; none for anything else.
std::optional<std::string> ObjectId(const std::string& text) {
    // A lone "@" is refused, so the id is never empty.
    if (text.size() < 2 || text[0] != '@')
        return std::nullopt;
    return text.substr(1);
}

b2Body* RequireBody(LevelHarness& harness, const std::string& id) {
    b2Body* body = harness.BodyOf(id);
    if (body == nullptr)
        throw tarvel2d::ArgumentException("No body in the level has the id `" + id + "`.");
    return body;
}

// Scale is physics units per pixel (a place step multiplies a pixel point by it), so dividing by
// it turns a body's position into level pixels.
tarvel2d::Vector2 Pixels(const b2Vec2& position) {
    return tarvel2d::Vector2(position.x, position.y) / Box2DConfig::DefaultConfig().Scale;
}

void Apply(LevelHarness& harness, const LevelRun::DoStep& step) {
    LumbrixGame& level = harness.Level();
    // Any other action does nothing here; ParseDo admits only the listed ones.
    if (step.Action == "restart") {
        level.Restart();
    } else if (step.Action == "back") {
        harness.PressBack();
    } else if (step.Action == "skip") {
        level.Skip();
    } else if (step.Action == "key116") {
        harness.PressKey(tarvel2d::Key::F5);
    } else if (step.Action == "pause") {
        level.OpenPausePanel();
    } else if (step.Action == "resume") {
        // While the pause panel is open, resuming means hiding it; without a panel the level is
        // simply unpaused.
        if (level.PausePanel())
            level.PausePanel()->Hide();
        else
            level.SetPaused(false);
    } else if (step.Action == "fail") {
        level.Fail(step.Delay);
    } else if (step.Action == "finish") {
        // The finish happens at the hero's body in pixels, or at the level's centre when there is
        // no hero or it has no body.
        std::shared_ptr<HeroBodyClip> hero = level.Registry().One<HeroBodyClip>();
        const tarvel2d::Vector2 at =
            hero && hero->Body() ? Pixels(hero->Body()->GetPosition()) : level.LevelSize() / 2.0f;
        level.Finish(at);
    }
}

// "<id>.tail" names the end of the tail of the balloon with that id, unless a body has that very id.
b2Body* TouchBody(LevelHarness& harness, const std::string& id) {
    std::string why;
    // SolutionTouch fills why when it finds no body, and that text becomes the error.
    b2Body* body = SolutionTouch::TouchBody(harness.Level(), id, &why);
    if (body == nullptr)
        throw tarvel2d::ArgumentException(why);
    return body;
}

// Puts the finger down, moves or lifts it; a finger put down or moved outside the window is noted.
void Apply(LevelHarness& harness, const LevelRun::TouchStep& step, std::vector<std::string>& notes) {
    // A step that names an object touches that body's position in pixels as it is in the frame the
    // step is applied; otherwise it uses the step's own point.
    const tarvel2d::Vector2 at =
        step.Object.empty() ? step.Point : Pixels(TouchBody(harness, step.Object)->GetPosition());
    // Any phase other than "begin" or "move" is treated as an end.
    const LevelHarness::TouchPhase phase = step.Phase == "begin"  ? LevelHarness::TouchPhase::Begin
                                           : step.Phase == "move" ? LevelHarness::TouchPhase::Move
                                                                  : LevelHarness::TouchPhase::End;
    // Only a finger put down or moved is checked against the window, in screen pixels. The touch
    // is applied either way, and an end is never noted.
    if (phase != LevelHarness::TouchPhase::End) {
        const tarvel2d::Vector2 screen = harness.ToScreen(at);
        const LevelHarness::Options& window = harness.GetOptions();
        if (!(screen.X >= 0.0f && screen.X < static_cast<float>(window.Width) && screen.Y >= 0.0f &&
              screen.Y < static_cast<float>(window.Height)))
            notes.push_back("touch " + std::to_string(step.Finger) + " " + step.Phase +
                            " outside the window at (" + Fixed2(screen.X) + ", " + Fixed2(screen.Y) + ")");
    }
    harness.SetTouch(step.Finger, at, phase);
}

// A touch event ("touch <finger> <phase> owner <name>|free") of a solution step applied in this frame:
// the step's owner.
void NoteOwner(const std::string& event, const std::vector<LevelRun::TouchStep>& solution,
               const std::vector<std::size_t>& applied, std::vector<std::string>& owners) {
    int finger = 0;
    char phase[16] = {};
    char state[16] = {};
    int used = 0;
    // Needs a solution step applied in this frame and an event of the form "touch <n> <phase>
    // <state>"; anything else is ignored. The trailing " %n" also swallows the space after the
    // state, so used points at the owner's name.
    if (applied.empty() || std::sscanf(event.c_str(), "touch %d %15s %15s %n", &finger, phase, state, &used) != 3)
        return;
    // For example, "touch 0 begin owner rope1" gives rope1; with the state "free" the owner is "".
    const std::string owner = std::string(state) == "owner" && used > 0 ? event.substr(static_cast<std::size_t>(used)) : "";
    // Every step applied in this frame with the same finger and phase takes the owner, replacing
    // any earlier one.
    for (const std::size_t i : applied)
        if (solution[i].Finger == finger && solution[i].Phase == phase)
            owners[i] = owner;
}

// Names by item id (the first id in order when a thing has several) for bodies still in the world,
// "ground" for the level's ground body, else "#<n>", n its place in the order bodies joined.
std::map<const b2Body*, std::string> BodyNames(LevelBuilderBase& builder) {
    std::vector<b2Body*> bodies;
    // Box2D's list is newest first; inserting each body at the front leaves them oldest first, so
    // "#<n>" counts in joining order.
    for (b2Body* body = builder.World().World().GetBodyList(); body != nullptr; body = body->GetNext())
        bodies.insert(bodies.begin(), body);
    std::map<const b2Body*, std::string> names;
    // Copying into a std::map orders the items by id, and emplace keeps the first id it meets for
    // a body, so a body with several ids is named by the smallest. Bodies already removed from the
    // world are skipped.
    std::map<std::string, PhysicsItem> items(builder.PhysicsItems().begin(), builder.PhysicsItems().end());
    for (const auto& [id, item] : items)
        if (item.GetKind() == PhysicsItem::Kind::Body &&
            std::find(bodies.begin(), bodies.end(), item.AsBody()) != bodies.end())
            names.emplace(item.AsBody(), id);
    // The ground body is named "ground" even if an item id names it.
    names[builder.GroundBody()] = "ground";
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (!names.contains(bodies[i]))
            names[bodies[i]] = "#" + std::to_string(i);
    return names;
}

// Where a finger takes hold of an object (a ring's reach), not what it shows.
bool IsTouchArea(const b2Fixture& fixture) {
    // A fixture is a touch area when its settings carry the id "touch"; a fixture without settings
    // never is.
    const std::shared_ptr<Hashtable>& settings = PhysicsWorld::FixtureData(&fixture).TrySettings();
    return settings && ItemValues::String(*settings, "id") == "touch";
}

// The bodies of things in play that reach out of the shown area (the level's bounds), as
// "<name> x=<left>..<right> y=<bottom>..<top>" in level pixels. Ground and stones (static bodies
// with no object of their own or a plain one, plasticine) may run past the edges; a body's sensors
// count only when it has nothing else (an exit's or an energy's), its touch areas never; a body
// in view only in part is out.
std::vector<std::string> OutsideShownArea(LumbrixGame& level, const std::map<const b2Body*, std::string>& names) {
    const float unit = Box2DConfig::DefaultConfig().Scale;
    // LevelBounds is divided by the scale just as Pixels divides body positions, so the test below
    // is in level pixels.
    const tarvel2d::RectangleFloat shown = level.LevelBounds() * (1.0f / unit);
    // The level's width is a fraction of a pixel short of the root's, so the camera's scale is a
    // hair above 1 and trims that much off the level's bottom edge.
    constexpr float Slack = 1.0f;
    std::vector<std::string> outside;
    for (const auto& [body, name] : names) {
        if (body == level.Builder()->GroundBody())
            continue;
        const std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(const_cast<b2Body*>(body));
        const std::string kind = object ? tarvel2d::ShortTypeName(typeid(*object)) : "-";
        // Skips plain BodyClip objects, objects whose type starts with Plasticine, and static
        // bodies with no object.
        if (kind == "BodyClip" || kind.rfind("Plasticine", 0) == 0 || (!object && body->GetType() == b2_staticBody))
            continue;
        bool solid = false;
        // solid is whether the body has any fixture that is neither a sensor nor a touch area;
        // only then are its sensors left out of the box.
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            solid = solid || (!fixture->IsSensor() && !IsTouchArea(*fixture));
        b2AABB box;
        bool any = false;
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            if (IsTouchArea(*fixture) || (solid && fixture->IsSensor()))
                continue;
            // A chain shape has one child per edge, so each child's box is joined in.
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
                b2AABB part;
                fixture->GetShape()->ComputeAABB(&part, body->GetTransform(), child);
                if (any)
                    box.Combine(part);
                else
                    box = part;
                any = true;
            }
        }
        // A body with no fixtures, or only touch areas, has no box and is not checked.
        if (!any)
            continue;
        const tarvel2d::Vector2 low = Pixels(box.lowerBound);
        const tarvel2d::Vector2 high = Pixels(box.upperBound);
        // A box that runs past any edge by more than Slack counts as outside, even if the body is
        // partly in view.
        if (low.X < shown.X - Slack || low.Y < shown.Y - Slack || high.X > shown.X + shown.Width + Slack ||
            high.Y > shown.Y + shown.Height + Slack)
            outside.push_back(name + " x=" + Fixed2(low.X) + ".." + Fixed2(high.X) + " y=" + Fixed2(low.Y) + ".." +
                              Fixed2(high.Y));
    }
    // Sorted so the list's order does not depend on the map's pointer order.
    std::sort(outside.begin(), outside.end());
    return outside;
}

void Apply(LevelHarness& harness, const LevelRun::PlaceStep& step) {
    // RequireBody throws an ArgumentException when the id names no body. The step's point is in
    // level pixels and is turned into physics units below; the angle is kept.
    b2Body* body = RequireBody(harness, step.Object);
    // As a teleport moves a body: the new place's contacts are found at once.
    PhysicsWorld::Of(body).SetTransform(body, step.Point * Box2DConfig::DefaultConfig().Scale,
                                        body->GetAngle(), true);
    // Woken so that a sleeping body moves on from its new place at once.
    body->SetAwake(true);
}

void Apply(LevelHarness& harness, const LevelRun::ImpulseStep& step) {
    b2Body* body = RequireBody(harness, step.Object);
    // The impulse is passed on in physics units as given, not converted from pixels, and it wakes
    // the body.
    body->ApplyLinearImpulseToCenter({step.Impulse.X, step.Impulse.Y}, true);
}

constexpr int32_t FinalLevelRunFile = 169;

// Stars on the first places, three a place, the rest on the next place.
void GiveLevelRunStars(int32_t stars) {
    UserData& progress = UserData::Instance();
    // For example, 7 stars give places 0 and 1 three each and place 2 one; zero or fewer stars
    // change nothing.
    for (int place = 0; stars > 0; ++place) {
        const int32_t here = std::min(stars, 3);
        progress.SetLevelData(LevelData{1000, here}, place);
        stars -= here;
    }
}

// The steps of the command line due in the frame, after the solution's.
void ApplyScripted(LevelHarness& harness, const LevelRun::Options& options, int32_t frame,
                   std::vector<std::string>& notes) {
    // Within a frame, places come first, then impulses, touches and actions, each in command-line
    // order.
    for (const LevelRun::PlaceStep& step : options.Places)
        if (step.Frame == frame)
            Apply(harness, step);
    for (const LevelRun::ImpulseStep& step : options.Impulses)
        if (step.Frame == frame)
            Apply(harness, step);
    for (const LevelRun::TouchStep& step : options.Touches)
        if (step.Frame == frame)
            Apply(harness, step, notes);
    for (const LevelRun::DoStep& step : options.Actions)
        if (step.Frame == frame)
            Apply(harness, step);
}

void WriteWatches(LevelHarness& harness, const std::vector<std::string>& watches, int32_t frame,
                  std::ostream& out) {
    // Positions and velocities are in physics units. A watched id with no body throws.
    for (const std::string& id : watches) {
        b2Body* body = RequireBody(harness, id);
        const b2Vec2 p = body->GetPosition();
        const b2Vec2 v = body->GetLinearVelocity();
        out << "frame " << frame << ": watch " << id << " x=" << Fixed2(p.x) << " y=" << Fixed2(p.y)
            << " vx=" << Fixed2(v.x) << " vy=" << Fixed2(v.y) << '\n';
    }
}

// Every body with its fixtures, then every joint, oldest first.
void WriteWorld(LevelBuilderBase& builder, std::ostream& out) {
    // Box2D lists the newest body first.
    std::vector<b2Body*> bodies;
    for (b2Body* body = builder.World().World().GetBodyList(); body != nullptr; body = body->GetNext())
        bodies.insert(bodies.begin(), body);
    std::vector<b2Joint*> joints;
    for (b2Joint* joint = builder.World().World().GetJointList(); joint != nullptr; joint = joint->GetNext())
        joints.insert(joints.begin(), joint);

    // Bodies get the same names here as in the outside check, and joint lines refer to bodies by
    // those names.
    std::map<const b2Body*, std::string> bodyNames = BodyNames(builder);
    std::map<const b2Joint*, std::string> jointNames;
    // Joint names come from the same id-ordered map, so a joint with several ids gets the
    // smallest; joints with none are "#<i>" in order of age.
    std::map<std::string, PhysicsItem> items(builder.PhysicsItems().begin(), builder.PhysicsItems().end());
    for (const auto& [id, item] : items) {
        if (item.GetKind() == PhysicsItem::Kind::Joint && item.AsJoint())
            jointNames.emplace(item.AsJoint().Get(), id);
    }

    for (b2Body* body : bodies) {
        std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(body);
        out << "body " << bodyNames[body] << ' ' << BodyTypeName(body->GetType())
            << " x=" << Fixed(body->GetPosition().x) << " y=" << Fixed(body->GetPosition().y)
            << " angle=" << Fixed(body->GetAngle()) << " object=" << (object ? tarvel2d::ShortTypeName(typeid(*object)) : "-")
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
        // Only revolute joints print their limits and motor; any other joint prints its bodies and
        // anchors.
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
}

} // namespace

std::optional<std::pair<int32_t, int32_t>> LevelRun::BucketWindow(const std::string& bucket) {
    // A window size for each bucket name, all 720 high; any other name gives none.
    if (bucket == "16X9")
        return std::make_pair(1280, 720);
    if (bucket == "4X3")
        return std::make_pair(1024, 720);
    if (bucket == "base")
        return std::make_pair(1200, 720);
    return std::nullopt;
}

std::optional<LevelRun::TouchStep> LevelRun::ParseTouch(const std::string& text) {
    return SolutionTouch::Parse(text);
}

std::vector<LevelRun::TouchStep> LevelRun::ParseSolution(const std::string& text, const std::string& source) {
    std::vector<TouchStep> steps;
    std::istringstream lines(text);
    std::string raw;
    for (int line = 1; std::getline(lines, raw); ++line) {
        // Surrounding spaces, tabs and carriage returns are trimmed, and blank lines and lines
        // starting with '#' are skipped. line still counts the skipped lines, so errors give the
        // file's own line number.
        const std::size_t first = raw.find_first_not_of(" \t\r");
        if (first == std::string::npos || raw[first] == '#')
            continue;
        const std::size_t last = raw.find_last_not_of(" \t\r");
        const std::string value = raw.substr(first, last - first + 1);
        std::optional<TouchStep> step = ParseTouch(value);
        // One bad line stops the whole solution with an ArgumentException naming the file and the
        // line.
        if (!step)
            throw tarvel2d::ArgumentException(source + ", line " + std::to_string(line) + ": not a touch " +
                                              SolutionTouch::Forms + " ('" + value + "').");
        steps.push_back(*step);
    }
    return steps;
}

std::vector<LevelRun::TouchStep> LevelRun::LoadSolution(const std::string& path) {
    // Read as bytes; a carriage return at a line end is dropped by the trimming in ParseSolution.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw tarvel2d::ArgumentException(path + " cannot be read.");
    std::ostringstream text;
    text << file.rdbuf();
    return ParseSolution(text.str(), path);
}

std::optional<LevelRun::DoStep> LevelRun::ParseDo(const std::string& text) {
    // The forms are "<frame>:<action>" and "<frame>:fail:<delay>", for example "120:fail:0.5".
    const std::vector<std::string> parts = Split(text, ':');
    if (parts.size() < 2)
        return std::nullopt;
    const std::optional<int32_t> frame = SolutionTouch::WholeNumber(parts[0], 1);
    if (!frame)
        return std::nullopt;
    DoStep step;
    step.Frame = *frame;
    step.Action = parts[1];
    // fail needs exactly one finite delay after it.
    if (step.Action == "fail") {
        if (parts.size() != 3)
            return std::nullopt;
        const std::optional<float> delay = FiniteNumber(parts[2]);
        if (!delay)
            return std::nullopt;
        step.Delay = *delay;
        return step;
    }
    static const char* const Actions[] = {"restart", "back", "skip", "key116", "pause", "resume", "finish"};
    // Every other action takes nothing more and must be one of Actions.
    if (parts.size() != 2 ||
        std::find(std::begin(Actions), std::end(Actions), step.Action) == std::end(Actions))
        return std::nullopt;
    return step;
}

// The form is "<frame>:@<id>:<point>", with the point in SolutionTouch's form and in level pixels.
std::optional<LevelRun::PlaceStep> LevelRun::ParsePlace(const std::string& text) {
    const std::vector<std::string> parts = Split(text, ':');
    if (parts.size() != 3)
        return std::nullopt;
    const std::optional<int32_t> frame = SolutionTouch::WholeNumber(parts[0], 1);
    const std::optional<std::string> id = ObjectId(parts[1]);
    const std::optional<tarvel2d::Vector2> point = SolutionTouch::PointOf(parts[2]);
    if (!frame || !id || !point)
        return std::nullopt;
    return PlaceStep{*frame, *id, *point};
}

std::optional<LevelRun::ImpulseStep> LevelRun::ParseImpulse(const std::string& text) {
    // An impulse is written like a place, and its point is read as the impulse.
    const std::optional<PlaceStep> place = ParsePlace(text);
    if (!place)
        return std::nullopt;
    return ImpulseStep{place->Frame, place->Object, place->Point};
}

LevelRun::Result LevelRun::Run(const Options& options, std::ostream& out) {
    LevelHarness::Options harnessOptions;
    harnessOptions.File = options.File;
    harnessOptions.BaseFolder = options.BaseFolder;
    harnessOptions.Chapter = options.Chapter;
    harnessOptions.FrameTime = options.FrameTime;
    harnessOptions.IntroPending = options.Fresh;
    harnessOptions.Width = options.Width;
    harnessOptions.Height = options.Height;
    // Only the tree and a per-frame look read the nodes; the rest of the report is what happened.
    harnessOptions.Drawn = options.Tree || static_cast<bool>(options.EachFrame);
    LevelHarness harness(harnessOptions);
    // Stars are given before Load, so the level loads with that progress.
    if (options.SavedStars)
        GiveLevelRunStars(*options.SavedStars);
    harness.Load();

    // The final level is done when its outro shows; any other when it finishes.
    const bool ending = harness.LevelIndex() == FinalLevelRunFile;
    Result result;
    // One owner per solution step, left "" until a touch event names one.
    result.StepOwners.resize(options.Solution.size());
    // The solution's steps applied in the frame being stepped.
    std::vector<std::size_t> applied;
    // Prints every pending event line; the event itself is the text after the first ": ". Only the
    // first finishing event fills Done, Frame, Time and Stars; later events are still printed and
    // still feed the owners.
    auto print = [&] {
        for (const std::string& line : harness.TakeEvents()) {
            out << line << '\n';
            const std::size_t colon = line.find(": ");
            const std::string event = colon == std::string::npos ? line : line.substr(colon + 2);
            NoteOwner(event, options.Solution, applied, result.StepOwners);
            if (!result.Done.empty())
                continue;
            const bool failed = options.StopAtFail && event.rfind("fail ", 0) == 0;
            // "finish" must match exactly, while the outro and a fail match by prefix; a fail
            // counts only with StopAtFail. Done keeps the event text, or just "fail" for a fail.
            if ((event == "finish" && !ending) || event.rfind("outro rose ", 0) == 0 || failed) {
                result.Done = failed ? "fail" : event;
                result.Frame = harness.Frame();
                result.Time = harness.Level().LevelTime();
                result.Stars = harness.Level().Stars();
            }
        }
    };
    // Events from loading are printed before any frame; no step has been applied yet, so no owner
    // is noted.
    print();
    // Checked once, at frame 0, before any step has moved a body.
    result.Outside = OutsideShownArea(harness.Level(), BodyNames(*harness.Level().Builder()));
    for (const std::string& line : result.Outside)
        out << "frame 0: outside the shown area " << line << '\n';

    std::vector<std::string> notes;
    std::vector<SolutionFrames::Step> solutionSteps;
    for (const TouchStep& step : options.Solution)
        solutionSteps.push_back({step.Frame, step.Finger});
    // One frame offset per solution step, in solution order.
    const std::vector<int32_t> solutionFrames = SolutionFrames::Map(solutionSteps, options.FrameTime);
    // The frame before the first in which the level takes touches.
    std::optional<int32_t> solutionStart;

    int32_t frame = 1;
    for (; frame <= options.Frames; ++frame) {
        // Solution offsets count from the first frame in which hints are allowed. If that is frame
        // 40, the start is 39 and a step mapped to 1 is applied in frame 40.
        if (!solutionStart && harness.Level().HintsAllowed())
            solutionStart = frame - 1;
        applied.clear();
        // Inside the harness's step, the solution's steps due in this frame go in before the
        // scripted ones.
        harness.Step([&] {
            for (std::size_t i = 0; solutionStart && i < options.Solution.size(); ++i)
                if (*solutionStart + solutionFrames[i] == frame) {
                    Apply(harness, options.Solution[i], notes);
                    applied.push_back(i);
                }
            ApplyScripted(harness, options, frame, notes);
        });
        // The frame's touch notes are printed and counted before its events.
        for (const std::string& note : notes)
            out << "frame " << frame << ": " << note << '\n';
        result.TouchesOutside += static_cast<int32_t>(notes.size());
        notes.clear();
        print();
        // With UntilDone the loop stops in the frame in which the result is fixed; otherwise it
        // runs all Frames.
        if (options.UntilDone && !result.Done.empty())
            break;
        // EachFrame, when set, can end the run early by returning false.
        if (options.EachFrame && !options.EachFrame(harness))
            break;
        // Watches are written every tenth frame, after that frame's events; a frame that ends the
        // loop with a break gets none.
        if (frame % 10 == 0)
            WriteWatches(harness, options.Watches, frame, out);
    }

    if (options.UntilDone) {
        // An unfinished run reports the state of the last frame stepped.
        if (result.Done.empty()) {
            result.Frame = harness.Frame();
            result.Time = harness.Level().LevelTime();
            result.Stars = harness.Level().Stars();
        }
        out << "replay " << (result.Done.empty() ? "unfinished" : result.Done) << " frame=" << result.Frame
            << " time=" << Fixed2(result.Time) << " stars=" << result.Stars << '\n';
    }

    LumbrixGame* running = &harness.Level();
    LevelBuilderBase& builder = *running->Builder();
    const int32_t chapter = harness.Chapter();

    // The level line, the world listing and the tree are written whatever the outcome, after any
    // replay line.
    out << "level " << options.File << " chapter=" << chapter << " frames=" << harness.Frame()
        << " size=" << Fixed(builder.LevelSize().X) << 'x' << Fixed(builder.LevelSize().Y) << '\n';

    WriteWorld(builder, out);

    if (options.Tree) {
        out << "tree\n";
        WriteTree(*running->ContentNode(), 1, out);
    }
    out.flush();
    return result;
}

} // namespace lumbrix
