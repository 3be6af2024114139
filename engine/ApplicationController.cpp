/*
 * Wires the platform's services to the engine. The constructor hands audio and formats to
 * SoundManager, builds the content manager, and subscribes to the host's size changes, which it
 * forwards as its own ClientSizeChanged. Dispose unsubscribes first and, when disposing, also
 * unloads content.
 */
#include "engine/ApplicationController.h"

#include "engine/IGameHost.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/EngineLog.h"

namespace tarvel2d {

namespace {

Logger& ApplicationLog() {
    static Logger logger = Log::For("Lumbrix.Application");
    return logger;
}

} // namespace

// content_ is built from formats_, not from the moved-from parameter; this depends on formats_
// being declared before content_.
ApplicationController::ApplicationController(IGameHost& host, IInputSource& input, IFileLoader& fileLoader,
                                             IAudioBackend& audio, IRenderer& renderer,
                                             ContentFormats formats)
    : host_(host), input_(input), fileLoader_(fileLoader), audio_(audio), renderer_(renderer),
      formats_(std::move(formats)),
      content_(std::make_unique<TarvelContentManager>(fileLoader, renderer, formats_)) {
    SoundManager::SetBackend(audio_);
    SoundManager::SetFormats(formats_);
    // The handler is kept in a member so that Dispose can pass the same Action to
    // RemoveClientSizeChanged.
    hostHandler_ = Action([this] { OnHostClientSizeChanged(); });
    host_.AddClientSizeChanged(hostHandler_);
    const Point size = host_.ClientSize();
    EngineLog::Initialized(ApplicationLog(), size.X, size.Y);
}

ApplicationController::~ApplicationController() {
    DisposeOnDestruction();
}

void ApplicationController::OnHostClientSizeChanged() {
    clientSizeChanged_.SendEvent();
}

void ApplicationController::Dispose(bool disposing) {
    // Also when only destroyed: the host must not call back into a dead controller.
    host_.RemoveClientSizeChanged(hostHandler_);
    if (!disposing) {
        return;
    }
    content_->Unload();
    EngineLog::Disposed(ApplicationLog());
}

} // namespace tarvel2d
