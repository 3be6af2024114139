/*
 * Registers eleven processor makers with LumbrixLevelBuilder. Each lambda gets the builder and
 * returns a processor, all but one bound to a type name given here, which is how the builder
 * learns what to run for that type. Array order is registration order, and RegisterKinds guards
 * against a second call because the processors are kept as a list.
 */
#include "game/Kinds.h"

#include "world/builder/LumbrixLevelBuilder.h"

#include "objects/plasticine/PlasticineProcessor.h"
#include "objects/ropes/BackSnotProcessor.h"
#include "objects/ropes/BridgeSnotProcessor.h"
#include "objects/ropes/SnotProcessor.h"
#include "objects/ropes/StrongSnotProcessor.h"
#include "objects/ropes/TrampolineSnotProcessor.h"
#include "objects/ropes/VariableSnotProcessor.h"
#include "objects/scenery/plants/LianaProcessor.h"
#include "world/builder/FakeProcessor.h"
#include "world/builder/ForegroundProcessor.h"
#include "world/builder/LightPointProcessor.h"
#include "world/physics/Box2DConfig.h"

// The processors the game's level builder runs after the base ones, in this order.

namespace lumbrix {

void RegisterProcessorKinds() {
    const LumbrixLevelBuilder::ProcessorMaker makers[] = {
        [](LumbrixLevelBuilder* builder) -> std::shared_ptr<TypeProcessorBase> {
            return std::make_shared<PlasticineProcessor>("plasticine", builder);
        },
        [](LumbrixLevelBuilder* builder) -> std::shared_ptr<TypeProcessorBase> {
            // The rope processors differ by their third argument: 1.6 for snot and variableSnot,
            // 0.6666667 for strongSnot and 0.8333333 for bridgeSnot.
            return std::make_shared<SnotProcessor>("snot", builder, 1.6f);
        },
        [](LumbrixLevelBuilder* builder) -> std::shared_ptr<TypeProcessorBase> {
            // Unlike those fixed values, backSnot's is computed from the builder's config each
            // time this processor is made: a Scale of 0.5 gives 50.
            return std::make_shared<BackSnotProcessor>("backSnot", builder, builder->Config().Scale * 100.0f);
        },
        [](LumbrixLevelBuilder* builder) -> std::shared_ptr<TypeProcessorBase> {
            return std::make_shared<StrongSnotProcessor>("strongSnot", builder, 0.6666667f);
        },
        [](LumbrixLevelBuilder* builder) -> std::shared_ptr<TypeProcessorBase> {
            return std::make_shared<BridgeSnotProcessor>("bridgeSnot", builder, 0.8333333f);
        },
        [](LumbrixLevelBuilder* builder) -> std::shared_ptr<TypeProcessorBase> {
            return std::make_shared<VariableSnotProcessor>("variableSnot", builder, 1.6f);
        },
        [](LumbrixLevelBuilder* builder) -> std::shared_ptr<TypeProcessorBase> {
            // This is the only maker that passes no type name, just the builder.
            return std::make_shared<TrampolineSnotProcessor>(builder);
        },
        [](LumbrixLevelBuilder* builder) -> std::shared_ptr<TypeProcessorBase> {
            return std::make_shared<LightPointProcessor>("lightPoint", builder);
        },
        [](LumbrixLevelBuilder* builder) -> std::shared_ptr<TypeProcessorBase> {
            return std::make_shared<ForegroundProcessor>("foreground", builder);
        },
        [](LumbrixLevelBuilder* builder) -> std::shared_ptr<TypeProcessorBase> {
            return std::make_shared<LianaProcessor>("liana", builder);
        },
        [](LumbrixLevelBuilder* builder) -> std::shared_ptr<TypeProcessorBase> {
            // The "hint" type is handled by a FakeProcessor.
            return std::make_shared<FakeProcessor>("hint", builder);
        },
    };
    // The makers are registered in array order, plasticine first and hint last.
    for (const auto& maker : makers)
        LumbrixLevelBuilder::RegisterProcessor(maker);
}

} // namespace lumbrix
