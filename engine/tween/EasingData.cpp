/*
 * Hands out pooled ease holders from one process-wide pool; an empty ease takes nothing from the
 * pool.
 */
#include "engine/tween/EasingData.h"

namespace tarvel2d {

Pool<EasingData>& EasingData::SharedPool() {
    static Pool<EasingData> pool;
    return pool;
}

EasingData* EasingData::NewOrNull(EaseFunction f) {
    if (!f) {
        return nullptr;
    }
    EasingData* data = SharedPool().New();
    data->Initialize(std::move(f));
    return data;
}

} // namespace tarvel2d
