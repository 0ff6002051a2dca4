/*
 * Answers the game's notification calls on the desktop by registering handlers with the bridge,
 * which then write to a plugin object. The bridge and the caller share that object, so what "send"
 * stored and "remove" erased can be read back from it.
 */
#include "platform/device/NotificationPlugin.h"

#include "platform/core/Log.h"

namespace platform {
namespace {

// Null both for an index past the end and for an argument of another type, so callers need one
// test for either.
template <class T>
const T* Argument(const std::vector<JavaArgument>& arguments, std::size_t index) {
    return index < arguments.size() ? std::get_if<T>(&arguments[index]) : nullptr;
}

}  // namespace

std::shared_ptr<DesktopNotificationPlugin> DesktopNotificationPlugin::Install(HandlerAndroidBridge& bridge) {
    auto plugin = std::make_shared<DesktopNotificationPlugin>();
    // The reference is kept inside the bridge it refers to, so it does not outlive it.
    bridge.SetHandler(CLASS_NAME, "<init>", [&bridge](const JavaObject&, const std::vector<JavaArgument>&) {
        return JavaResult(bridge.MakeObject(CLASS_NAME));
    });
    // send(packageIdentifier, identifier, title, title, body, interval, imageName)
    bridge.SetHandler(CLASS_NAME, "send", [plugin](const JavaObject&, const std::vector<JavaArgument>& arguments) {
        const auto* identifier = Argument<std::int32_t>(arguments, 1);
        const auto* title = Argument<std::string>(arguments, 2);
        const auto* body = Argument<std::string>(arguments, 4);
        const auto* interval = Argument<std::int32_t>(arguments, 5);
        const auto* image = Argument<std::string>(arguments, 6);
        if (!identifier || !title || !body || !interval || !image) {
            Log::Error("notification plugin: send called with unexpected arguments; ignored");
            return JavaResult{};
        }
        // Sending an identifier again replaces its earlier entry.
        plugin->pending_[*identifier] = Scheduled{*title, *body, *interval, *image};
        return JavaResult{};
    });
    bridge.SetHandler(CLASS_NAME, "remove", [plugin](const JavaObject&, const std::vector<JavaArgument>& arguments) {
        // Unknown identifiers are skipped by erase, and an argument of another type removes
        // nothing.
        if (const auto* identifiers = Argument<std::vector<std::int32_t>>(arguments, 0))
            for (std::int32_t identifier : *identifiers) plugin->pending_.erase(identifier);
        return JavaResult{};
    });
    return plugin;
}

}  // namespace platform
