/*
 * Sets defaults in the item's own config before the view and object are created, so a foreground
 * item draws on layer 12 and gets no object unless it names one.
 */
#include "world/builder/ForegroundProcessor.h"

#include "world/builder/ItemValues.h"
#include "content/levels/Hashtable.h"

namespace lumbrix {

PhysicsItem ForegroundProcessor::ProcessItem(Hashtable& item) {
    std::shared_ptr<Hashtable> config = ItemValues::Table(item, "config");
    if (!config->ContainsKey("z"))
        config->Set("z", std::string("12"));
    if (!config->ContainsKey("clipType"))
        config->Set("skipClip", std::string("true"));
    return PhysicsItem::Placeholder();
}

} // namespace lumbrix
