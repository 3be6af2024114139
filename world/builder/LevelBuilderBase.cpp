/*
 * Builds a level from its item tables into a Box2D world and the host's content node. The
 * constructor resets the shared step settings before the world and the static ground body are
 * made. ProcessLevel first runs CountLevel over every item so the level limits are checked before
 * anything is built. It then hands each item to every processor whose key matches its config type,
 * and turns each non-empty result into a view and an object through CreateItem. Update steps the
 * world and the body updater; RemovePlacedViews takes the built views off the stage again.
 */
#include "world/builder/LevelBuilderBase.h"

#include "engine/util/Maths.h"
#include "content/trace/DiagnosticTrace.h"
#include "world/builder/BodyProcessor.h"
#include "world/builder/CircleProcessor.h"
#include "world/builder/EditorRevoluteJointProcessor.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LevelLimits.h"
#include "world/builder/PolygonProcessor.h"
#include "content/catalog/ClipCatalog.h"
#include "content/levels/Hashtable.h"
#include "content/levels/LevelValue.h"
#include "engine/scene/Node.h"
#include "engine/util/Exceptions.h"
#include "world/builder/KindCount.h"
#include "world/scene/LevelHost.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/StepSettings.h"

#include <algorithm>
#include <map>
#include <utility>

namespace lumbrix {

using namespace tarvel2d;

namespace {

// The step settings are process-wide: each new level starts from the config's iterations with
// continuous collision off, before its world is made.
tarvel2d::Vector2 GravityAfterResettingSteps(const Box2DConfig& config) {
    StepSettings::Reset(config);
    return config.Gravity;
}

// A static body at the origin. It serves as the anchor when a joint finds no other body at its
// point.
b2Body* MakeGroundBody(PhysicsWorld& world) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(0.0f, 0.0f);
    def.angle = 0.0f;
    return world.CreateBody(def);
}

// "Item `crate` (polygon): " or "Item #3 (polygon): ".
std::string ItemPrefix(const Hashtable& item, int index) {
    std::string name = "#" + std::to_string(index);
    std::string type = "?";
    if (auto config = AsHashtable(item.GetObject("config", false))) {
        if (auto id = ItemValues::String(*config, "id"))
            name = "`" + *id + "`";
        if (auto text = ItemValues::String(*config, "type"))
            type = *text;
    }
    return "Item " + name + " (" + type + "): ";
}

} // namespace

// These initialisers run in the members' declaration order, which must place config_ before
// world_, and world_ before groundBody_ and bodyUpdater_, since each uses the one before.
LevelBuilderBase::LevelBuilderBase(LevelHost& host)
    : host_(host), config_(Box2DConfig::DefaultConfig()), world_(GravityAfterResettingSteps(config_)),
      groundBody_(MakeGroundBody(world_)), bodyUpdater_(world_) {}

GameBase& LevelBuilderBase::Game() const {
    return host_.HostGame();
}

LevelBuilderBase::~LevelBuilderBase() {
    // Objects first, while the world they name as their bodies' owner is still there.
    objects_.clear();
    // objects_ only indexes objects by id; made_ holds every created object, so this release ends
    // their ownership here.
    made_.clear();
}

// Registration order is the order in which ProcessItem and CountItem try the processors.
void LevelBuilderBase::AddProcessors() {
    AddProcessor(std::make_shared<CircleProcessor>("circle", this));
    AddProcessor(std::make_shared<PolygonProcessor>("polygon", this));
    AddProcessor(std::make_shared<BodyProcessor>(this));
    AddProcessor(std::make_shared<EditorRevoluteJointProcessor>("editorRevoluteJoint", this));
}

// The same key may be registered twice; an item of that type is then handled by both processors,
// one after the other.
void LevelBuilderBase::AddProcessor(std::shared_ptr<TypeProcessorBase> processor) {
    if (!processor)
        throw ArgumentNullException("processor");
    processors_.push_back(std::move(processor));
}

void LevelBuilderBase::ProcessLevel(const Level& level) {
    if (!level.LevelProperties)
        throw KeyNotFoundException("The level has no level properties.");
    // levelSize_ is in view units; multiplying by Scale gives world units, the opposite of
    // CreateItem's division of item positions.
    levelSize_ = {level.LevelProperties->GetFloat("Width"), level.LevelProperties->GetFloat("Height")};
    worldSize_ = levelSize_ * config_.Scale;
    if (!level.Items)
        throw KeyNotFoundException("The level has no items.");
    // Counting and limit checks happen before any body exists, so a refused level builds nothing.
    counted_ = CountLevel(level);
    int index = 0;
    for (std::size_t g = 0; g < level.Items->size(); ++g) {
        // A group that is not a table fails with this name as its message; the group name is only
        // added as a prefix for a bad "children".
        const std::string groupName = "Group " + std::to_string(g);
        std::shared_ptr<Hashtable> group = ItemValues::TableEntry((*level.Items)[g], groupName);
        std::shared_ptr<LevelList> children;
        try {
            children = ItemValues::List(*group, "children");
        } catch (...) {
            ItemValues::RethrowNamed(groupName + ": ");
        }
        // index runs across groups, so with three items in group 0 the first child of group 1 is
        // Item #3, matching CountLevel's numbering.
        for (std::size_t c = 0; c < children->size(); ++c, ++index) {
            std::shared_ptr<Hashtable> item =
                ItemValues::TableEntry((*children)[c], "Item #" + std::to_string(index));
            bool taken = false;
            try {
                taken = ProcessItem(*item);
            } catch (...) {
                ItemValues::RethrowNamed(ItemPrefix(*item, index));
            }
            // An item no processor takes is traced and skipped, not refused.
            if (!taken) {
                const std::optional<std::string> type = ItemValues::String(*item, "config/type");
                DiagnosticTrace::Write("Item Not Processed `" + type.value_or("") + "` ");
            }
        }
    }
}

// Walks the items as ProcessLevel does but skips groups and entries it cannot read. Then it checks
// the item total, then each kind bound, then the level's totals.
ItemCount LevelBuilderBase::CountLevel(const Level& level) {
    // Entries that are not tables are passed over here; the build names them.
    std::vector<std::pair<std::shared_ptr<Hashtable>, int>> items;
    int index = 0;
    for (std::size_t g = 0; g < level.Items->size(); ++g) {
        std::shared_ptr<LevelList> children;
        try {
            children = ItemValues::List(*ItemValues::TableEntry((*level.Items)[g], ""), "children");
        } catch (...) {
            continue;
        }
        for (std::size_t c = 0; c < children->size(); ++c, ++index) {
            // The index advances for entries that are not tables too, so prefixes name the same
            // item number as the build.
            if (std::shared_ptr<Hashtable> item = AsHashtable((*children)[c]))
                items.emplace_back(std::move(item), index);
        }
    }
    LevelLimits::Check(static_cast<int64_t>(items.size()), LevelLimits::Items, "the level lists", "items");

    ItemCount total;
    // Plural -> (objects listed, tightest limit among the kinds of that plural).
    std::map<std::string, std::pair<int64_t, int64_t>> bounded;
    for (const auto& [item, at] : items) {
        try {
            total += CountItem(*item, bounded);
        } catch (...) {
            ItemValues::RethrowNamed(ItemPrefix(*item, at));
        }
    }
    // Example: two kinds of one plural with limits 100 and 50, listed 30 times each, give 60
    // against 50.
    for (const auto& [plural, count] : bounded)
        LevelLimits::Check(count.first, count.second, "the level lists", plural);
    LevelLimits::CheckLevel(total);
    return total;
}

// Sums the Count of every processor whose key matches, then adds the object's own part when an
// object would be made.
ItemCount LevelBuilderBase::CountItem(Hashtable& item,
                                      std::map<std::string, std::pair<int64_t, int64_t>>& bounded) {
    ItemCount count;
    bool taken = false;
    for (const auto& processor : processors_) {
        const LevelValue type = item.GetObject("config/type");
        const std::string* text = AsString(type);
        if (text == nullptr || *text != processor->Key())
            continue;
        taken = true;
        count += processor->Count(item);
    }
    // The object is made as CreateItem makes it.
    const std::shared_ptr<Hashtable> config = AsHashtable(item.GetObject("config", false));
    // An item no processor takes never reaches CreateItem, and skipClip stops the object there, so
    // neither adds an object's shapes.
    if (!taken || !config || config->ContainsKey("skipClip"))
        return count;
    // As GetClipType picks it; a value that is not text is the build's to name.
    const LevelValue clipValue =
        config->GetObject(config->ContainsKey("iPhoneClipType") ? "iPhoneClipType" : "clipType", false);
    const std::string* clipType = AsString(clipValue);
    // A kind the host does not report adds nothing and has no bound.
    const KindCount* kind = clipType ? host_.ItemObjectCount(*clipType) : nullptr;
    if (kind == nullptr)
        return count;
    count.Shapes += kind->Shapes;
    if (kind->Limit > 0) {
        auto& [listed, limit] = bounded[kind->Plural];
        ++listed;
        // The first kind seen sets the limit; any later kind of the same plural can only lower it.
        limit = limit > 0 ? std::min(limit, kind->Limit) : kind->Limit;
    }
    return count;
}

// Returns true when any processor's key matched, even if every match returned an empty item.
bool LevelBuilderBase::ProcessItem(Hashtable& item) {
    bool taken = false;
    // A copy: a processor may add processors, which join for the next item.
    const std::vector<std::shared_ptr<TypeProcessorBase>> processors = processors_;
    for (const auto& processor : processors) {
        // Required; a value that is not text matches no key.
        const LevelValue type = item.GetObject("config/type");
        const std::string* text = AsString(type);
        if (text == nullptr || *text != processor->Key())
            continue;
        taken = true;
        PhysicsItem result = processor->ProcessItem(item);
        // An empty item means the processor made everything it needed itself, or nothing at all.
        if (!result.IsNull())
            ProcessCreatedPhysicsItem(result, item);
    }
    return taken;
}

void LevelBuilderBase::ProcessCreatedPhysicsItem(const PhysicsItem& physicsItem, Hashtable& item) {
    std::shared_ptr<BodyClip> object = CreateItem(physicsItem, item);
    if (!object)
        return;
    // A later object with the same id replaces the earlier one here, but made_ still keeps both.
    if (auto id = ItemValues::String(item, "config/id"))
        objects_[*id] = object;
}

std::shared_ptr<BodyClip> LevelBuilderBase::CreateItem(const PhysicsItem& physicsItem, Hashtable& item) {
    std::shared_ptr<Hashtable> config = ItemValues::Table(item, "config");
    const std::optional<std::string> viewType = GetViewType(*config);
    // An item that asks for neither a view nor an object gets neither.
    if (!viewType && !config->ContainsKey("createClip") && !config->ContainsKey("clipType"))
        return nullptr;

    std::shared_ptr<Node> view;
    // The text "null" asks for no view while still allowing an object, which then gets an empty
    // view.
    if (viewType && *viewType != "null") {
        view = ClipCatalog::Create(*viewType);
        // Required once a view is made; a flip afterwards negates the scale that was just set.
        const Vector2 scale = ItemValues::Point(*config, "scale");
        view->SetScaleVec(scale);
        if (config->ContainsKey("flipX") && ItemValues::Bool(*config, "flipX"))
            view->SetScaleX(-view->ScaleX());
        if (config->ContainsKey("flipY") && ItemValues::Bool(*config, "flipY"))
            view->SetScaleY(-view->ScaleY());
        const int layer = config->ContainsKey("z") ? config->GetInt("z") : defaultLayer_;
        // Item positions are in world units; dividing by Scale places the view in content-node
        // units.
        const Vector2 position = ItemValues::Point(item, "position") / config_.Scale;
        const float degrees = config->ContainsKey("rotation") ? config->GetFloat("rotation") : 0.0f;
        view->SetPosition(position);
        // Degrees from the level become radians with the sign reversed for the node's rotation.
        view->SetRotation(-tarvel2d::Maths::Radians(degrees));
        host_.ContentNode()->AddChild(view, layer);
        placedViews_.push_back(view);
    }

    // Checked after the view is placed, so a skipClip item, such as a foreground decoration, keeps
    // its view but gets no object.
    if (config->ContainsKey("skipClip"))
        return nullptr;

    const std::optional<std::string> clipType = GetClipType(*config);
    std::shared_ptr<BodyClip> object = host_.MakeItemObject(clipType, *this, physicsItem, view, config);
    if (!object) {
        DiagnosticTrace::Write("type not found " + clipType.value_or(""));
        return nullptr;
    }
    // Every created object is owned here until the builder is destroyed.
    made_.push_back(object);
    return object;
}

std::optional<std::string> LevelBuilderBase::GetViewType(const Hashtable& config) const {
    // When the iPhone key is present it wins, even if its value is not text; the result is then
    // none, without falling back to "viewType".
    if (config.ContainsKey("iPhoneViewType"))
        return ItemValues::String(config, "iPhoneViewType");
    if (config.ContainsKey("viewType"))
        return ItemValues::String(config, "viewType");
    return std::nullopt;
}

std::optional<std::string> LevelBuilderBase::GetClipType(const Hashtable& config) {
    if (config.ContainsKey("iPhoneClipType"))
        return ItemValues::String(config, "iPhoneClipType");
    if (config.ContainsKey("clipType"))
        return ItemValues::String(config, "clipType");
    return std::nullopt;
}

// The new node goes one layer below the reference node's layer.
void LevelBuilderBase::AddChildBefore(const std::shared_ptr<Node>& node, const Node& reference) {
    host_.ContentNode()->AddChild(node, reference.Layer() - 1);
}

std::shared_ptr<Node> LevelBuilderBase::ReplaceClipWithNode(const std::shared_ptr<Node>& clip,
                                                            const std::shared_ptr<Node>& node) {
    if (!clip)
        throw ArgumentNullException("clip");
    if (!node)
        throw ArgumentNullException("node");
    // Scale, position and rotation are copied so the replacement appears exactly where the clip
    // was.
    node->SetScaleVec({clip->ScaleX(), clip->ScaleY()});
    node->SetPosition(clip->Position());
    node->SetRotation(clip->Rotation());
    ReplaceChildWith(clip, node);
    return node;
}

void LevelBuilderBase::ReplaceChildWith(const std::shared_ptr<Node>& oldNode,
                                        const std::shared_ptr<Node>& newNode) {
    if (!oldNode)
        throw ArgumentNullException("oldNode");
    if (!newNode)
        throw ArgumentNullException("newNode");
    Node* parent = oldNode->Parent();
    if (parent == nullptr)
        throw InvalidOperationException("The node to replace has no parent.");
    // The new node is added before the old one is removed, and at the old node's layer.
    parent->AddChild(newNode, oldNode->Layer());
    oldNode->RemoveFromParent();
}

void LevelBuilderBase::Update(float dt) {
    // A frame longer than maxStep_ advances the world by only maxStep_, times timeScale_; the body
    // updater still receives the full dt.
    world_.Step(std::min(dt, maxStep_) * timeScale_);
    bodyUpdater_.Update(dt);
}

void LevelBuilderBase::RemovePlacedViews() {
    // Weak references skip views that are already destroyed, and the parent check skips views that
    // are already detached.
    for (const auto& weak : placedViews_) {
        if (auto view = weak.lock(); view && view->Parent() != nullptr)
            view->RemoveFromParent();
    }
    placedViews_.clear();
}

} // namespace lumbrix
