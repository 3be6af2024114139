#pragma once

#include "engine/util/Log.h"

#include <exception>
#include <string>

namespace tarvel2d {

// The engine's named log events; each does nothing when its level is off for the logger.
struct EngineLog {
    static void TextureFailed(const Logger& logger, const std::string& asset, const std::exception& error) {
        logger.Error({682331849, "TextureFailed"}, "Could not load texture {Asset}", asset, error);
    }
    // A damaged file of a picture whose other file is read in its place: the problem names the first.
    static void ImageReplaced(const Logger& logger, const std::string& problem, const std::string& other) {
        logger.Warn({1930571146, "ImageReplaced"}, "{Problem} Reading {Other} in its place.", problem, other);
    }
    static void AudioLoaded(const Logger& logger, const std::string& file) {
        logger.Info({1650273540, "AudioLoaded"}, "Loaded audio {File}", file);
    }
    // A warning of one line, naming the file once: the game goes on without the sound.
    static void AudioFailed(const Logger& logger, const std::string& file, const std::exception& error) {
        const std::string what = error.what();
        if (what.find(file) != std::string::npos)
            logger.Warn({562373400, "AudioFailed"}, "Audio stays silent: {Error}", what);
        else
            logger.Warn({562373400, "AudioFailed"}, "Audio stays silent: {File}: {Error}", file, what);
    }
    static void Initialized(const Logger& logger, int width, int height) {
        logger.Info({985518237, "Initialized"}, "Application initialized: {Width}x{Height}", width, height);
    }
    static void Disposed(const Logger& logger) {
        logger.Info({1605362362, "Disposed"}, "Application disposed");
    }
    static void ResourceFallback(const Logger& logger, const std::string& resource, const std::string& suffix,
                                 const std::exception& error) {
        logger.Warn({190212949, "ResourceFallback"},
                    "Resource {Resource} at scale {Suffix} failed; trying default scale", resource, suffix,
                    error);
    }
    static void FrameMissing(const Logger& logger, const std::string& atlas, const std::string& frame) {
        logger.Warn({1148705629, "FrameMissing"}, "No frame {Frame} in {Atlas}; it is drawn as nothing", frame,
                    atlas);
    }
    static void ResourceFailed(const Logger& logger, const std::string& resource,
                               const std::exception& error) {
        logger.Error({1407653084, "ResourceFailed"}, "Could not load resource {Resource}", resource, error);
    }
};

} // namespace tarvel2d
