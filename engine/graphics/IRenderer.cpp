/*
 * Shared bound check for renderers once an image's size is known; a request without a bound admits
 * any size.
 */
#include "engine/graphics/IRenderer.h"

#include "engine/util/Exceptions.h"

namespace tarvel2d {

void IRenderer::CheckBound(const TextureRequest& request, int width, int height) {
    if (request.Bound && !request.Bound->Admits(width, height))
        throw InvalidDataException("The image " + request.Bound->Refusal(width, height) + ".");
}

} // namespace tarvel2d
