/*
 * Tests the generated clip classes on top of CatalogFixture. A nested class builds its content
 * child whole, and its member pointers are the very children it added. Each class in
 * ClipTable::Classes must agree with its catalog entry and member list, with nothing shared
 * between two instances. A sprite that knows its Id can reload its data from it.
 */
#include "CatalogFixture.h"

#include "content/catalog/ClipCatalog.h"
#include "content/catalog/ClipTable.h"
#include "content/catalog/GeneratedClips.h"

#include <set>

using namespace catalog_test;
using namespace lumbrix;

using GeneratedClips = CatalogFixture;

namespace {

// The children in the order they were added (all on layer 0).
std::vector<std::shared_ptr<tarvel2d::Node>> Children(const tarvel2d::Node& node) {
    // Shared pointers are copied out by index, so callers can compare them with the class's member
    // pointers.
    std::vector<std::shared_ptr<tarvel2d::Node>> children;
    for (int i = 0; i < node.Children().Count(); ++i)
        children.push_back(node.Children()[i]);
    return children;
}

// The node must be a Sprite, or the reference cast throws std::bad_cast; when it has no sprite
// data it must also be a MultiframeSprite, whose source data names it.
std::string DataName(const tarvel2d::Node& node) {
    const auto& sprite = dynamic_cast<const tarvel2d::Sprite&>(node);
    if (sprite.SpriteData())
        return sprite.SpriteData()->Name();
    return dynamic_cast<const tarvel2d::MultiframeSprite&>(node).SourceData()->Name();
}

} // namespace

TEST_F(GeneratedClips, NestedClassesAreBuiltWholeAndReachableByMember) {
    McRoseHeadDown head;
    // Id and Name both carry the catalog path.
    EXPECT_EQ(head.Id(), "level1/McRoseHeadDown");
    EXPECT_EQ(head.Name(), "level1/McRoseHeadDown");
    ASSERT_TRUE(head.content);
    EXPECT_EQ(head.content->Name(), "content");
    EXPECT_EQ(head.content->Id(), "level1/McRoseHeadLightDown");
    // The nested content is parented to the outer clip itself.
    EXPECT_EQ(head.content->Parent(), &head);

    // The inner head: seven separate sprites, the fifth the "light".
    McRoseHeadLightDown& inner = *head.content;
    auto children = Children(inner);
    ASSERT_EQ(children.size(), 7u);
    // Member light is the fifth child added, at index 4.
    EXPECT_EQ(children[4], inner.light);
    EXPECT_EQ(inner.light->Name(), "light");
    EXPECT_EQ(inner.light->SpriteData()->Name(), "level1/McRoseLightBlue");
    // Five petals share one picture name yet must be five distinct objects.
    const std::vector<std::shared_ptr<tarvel2d::Sprite>> petals{inner.instance5232203, inner.instance5232206,
                                                                inner.instance5232209, inner.instance5232218,
                                                                inner.instance5232221};
    std::set<tarvel2d::Node*> distinct;
    for (const auto& petal : petals) {
        EXPECT_EQ(petal->SpriteData()->Name(), "level1/PelustokNoLight");
        distinct.insert(petal.get());
    }
    EXPECT_EQ(distinct.size(), 5u);
    // Fading one petal leaves another at full opacity, so the petals keep no shared state.
    petals[0]->SetOpacityFloat(0.25f);
    EXPECT_FLOAT_EQ(petals[1]->OpacityFloat(), 1.0f);

    McPlanetStick stick;
    ASSERT_TRUE(stick.content);
    EXPECT_EQ(stick.content->Id(), "planets/McPlanetStickGraphics");
    EXPECT_EQ(stick.content->instance20687151->SpriteData()->Name(), "planets/McPlanetStickContent");
    // Two members of the nested stick content are separate objects.
    EXPECT_NE(stick.content->instance20687153, stick.content->instance20687155);

    McTestAnimation test;
    ASSERT_TRUE(test.Layer1);
    EXPECT_EQ(test.Layer1->Name(), "Layer1");
    EXPECT_EQ(test.Layer1->light->SpriteData()->Name(), "level1/McRoseLightBlue2");

    McLystokMain leaf;
    EXPECT_EQ(leaf.tear->Name(), "tear");
    // The leaf clip has at least 80 frames.
    EXPECT_GE(leaf.TotalFrames(), 80);
}

TEST_F(GeneratedClips, EveryClassMatchesItsCatalogRowAndMembers) {
    for (const ClipTable::Class& generated : ClipTable::Classes()) {
        SCOPED_TRACE(generated.Name);
        // Every generated class must have a catalog row of kind Generated with the same path.
        std::optional<ClipEntry> entry = ClipCatalog::Find(generated.Name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->Kind(), ClipKind::Generated);
        EXPECT_EQ(entry->Path(), generated.Path);

        auto a = ClipCatalog::Create(generated.Name);
        // Make builds a second instance, so the loop can check that no child object is shared
        // between instances.
        auto b = generated.Make();
        auto* id = dynamic_cast<tarvel2d::IId*>(a.get());
        ASSERT_TRUE(id);
        EXPECT_EQ(id->Id(), generated.Path);
        EXPECT_EQ(a->Name(), generated.Path);
        auto children = Children(*a), others = Children(*b);
        // Member i describes child i, in the order the children were added.
        ASSERT_EQ(children.size(), generated.Members.size());
        for (std::size_t i = 0; i < children.size(); ++i) {
            const ClipTable::Member& member = generated.Members[i];
            EXPECT_EQ(children[i]->Name(), member.Instance);
            EXPECT_NE(children[i], others[i]);
            // Nested generated classes carry an Id to compare with the member's path; plain
            // sprites are compared by their picture data's name.
            if (auto* nested = dynamic_cast<tarvel2d::IId*>(children[i].get()))
                EXPECT_EQ(nested->Id(), member.Path);
            else
                EXPECT_EQ(DataName(*children[i]), member.Path);
        }
    }
}

TEST_F(GeneratedClips, SpritesWithoutDataReloadByTheirId) {
    // A sprite class that knows its path, as the generated classes do.
    struct NamedSprite : tarvel2d::Sprite, tarvel2d::IId {
        // The local struct gives a Sprite an Id, as the generated classes do.
        std::string Id() const override { return "common/McDust"; }
    };
    NamedSprite sprite;
    // A freshly built sprite holds no data until ReloadData looks it up by its Id.
    EXPECT_FALSE(sprite.SpriteData());
    sprite.ReloadData();
    ASSERT_TRUE(sprite.SpriteData());
    EXPECT_EQ(sprite.SpriteData()->Name(), "common/McDust");
}
