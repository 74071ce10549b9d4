#pragma once
// Scene loading. A scene is built from a scene path inside the assets folder: either a builder
// registered for that exact path (the main scene is built in code) or a loader registered for the
// path's extension (level files). Loading and unloading are asynchronous: the work happens at the
// start of a later frame, and the operation is never done before the next frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene.h"

namespace lumen::scenes {

struct AsyncOperation {
    bool isDone = false;
    bool failed = false;
    std::string error;
    SceneHandle scene;  // the scene loaded or unloaded
};

/// Builds a scene's objects; the scene is the active one while it runs. Throwing (or returning
/// false) fails the load with the message.
using Builder = std::function<void(Scene& scene)>;
using FileLoader = std::function<void(Scene& scene, const std::string& fullPath)>;

void RegisterScene(const std::string& path, Builder builder);
void RegisterLoader(const std::string& extension, FileLoader loader);

/// A scene path made safe: relative, inside the assets folder, normalised ("a/./b" -> "a/b").
/// nullopt (and `error` filled) for absolute paths, ".." escapes, empty or NUL-bearing paths.
std::optional<std::string> ResolvePath(std::string_view path, std::string* error = nullptr);
/// Full file-system path of an asset path (nullopt when the path is refused).
std::optional<std::string> AssetFile(std::string_view path, std::string* error = nullptr);

/// Loads additively. A refused or unknown path gives an operation that is done and failed, with
/// the error logged.
std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view path);
std::shared_ptr<AsyncOperation> UnloadSceneAsync(SceneHandle scene);
/// Builds a scene at once (start-up of the main scene, tools, tests); it is not made active.
SceneHandle LoadSceneNow(std::string_view path);

SceneHandle GetSceneByPath(std::string_view path);
SceneHandle GetActiveScene();
bool SetActiveScene(SceneHandle scene);
/// Unloads the active scene and loads its path again (asynchronously); the new scene becomes the
/// active one once it has loaded.
std::shared_ptr<AsyncOperation> ReloadActiveScene();
/// Unloads the active scene and loads `path` in its place (asynchronously); the new scene becomes
/// the active one once it has loaded.
std::shared_ptr<AsyncOperation> ReplaceActiveScene(std::string_view path);
int LoadedSceneCount();

}  // namespace lumen::scenes
