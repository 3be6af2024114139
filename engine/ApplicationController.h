#pragma once

#include "engine/content/ContentFormats.h"
#include "engine/content/TarvelContentManager.h"
#include "engine/util/Callback.h"
#include "engine/util/DisposableBase.h"
#include "engine/util/EventSender.h"

#include <memory>

namespace tarvel2d {

class IGameHost;
class IInputSource;
class IFileLoader;
class IAudioBackend;
class IRenderer;

// The host services the platform hands to the game. The platform owns the services and keeps
// them alive for as long as the controller; the controller owns the content manager.
class ApplicationController : public DisposableBase {
public:
    using DisposableBase::Dispose;
    ApplicationController(IGameHost& host, IInputSource& input, IFileLoader& fileLoader, IAudioBackend& audio,
                          IRenderer& renderer, ContentFormats formats);
    ~ApplicationController() override;

    IGameHost& Host() const { return host_; }
    IInputSource& Input() const { return input_; }
    IFileLoader& FileLoader() const { return fileLoader_; }
    IAudioBackend& Audio() const { return audio_; }
    IRenderer& Renderer() const { return renderer_; }
    const ContentFormats& Formats() const { return formats_; }
    TarvelContentManager& Content() const { return *content_; }
    // Raised whenever the host raises its own.
    EventSender<>& ClientSizeChanged() { return clientSizeChanged_; }

protected:
    void Dispose(bool disposing) override;

private:
    void OnHostClientSizeChanged();

    IGameHost& host_;
    IInputSource& input_;
    IFileLoader& fileLoader_;
    IAudioBackend& audio_;
    IRenderer& renderer_;
    ContentFormats formats_;
    std::unique_ptr<TarvelContentManager> content_;
    EventSender<> clientSizeChanged_;
    Action hostHandler_;
};

} // namespace tarvel2d
