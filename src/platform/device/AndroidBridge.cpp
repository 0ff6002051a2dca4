/*
 * Answers Java calls on the desktop from registered handlers. Constructors, static fields, static
 * calls and calls on live objects all pass through Dispatch, which records the call and then looks
 * up the handler by exact class and member name. A call on a null object is recorded too but
 * reaches no handler.
 */
#include "platform/device/AndroidBridge.h"

#include "platform/core/Diagnostics.h"

namespace platform {
namespace {
Json ArgumentsJson(const std::vector<JavaArgument>& arguments) {
    Json list = Json::array();
    // Visiting stores each argument as its own JSON type: a number, a string or an array of
    // numbers.
    for (const JavaArgument& argument : arguments)
        std::visit([&](const auto& value) { list.push_back(value); }, argument);
    return list;
}
}  // namespace

void HandlerAndroidBridge::Record(const std::string& className, const std::string& member,
                                  const std::vector<JavaArgument>& arguments) {
    calls_.push_back({className, member, arguments});
    EventLog::Emit("android_call", [&] {
        return Json{{"class", className}, {"member", member}, {"args", ArgumentsJson(arguments)}};
    });
}

void HandlerAndroidBridge::SetHandler(const std::string& className, const std::string& member,
                                      Handler handler) {
    handlers_[{className, member}] = std::move(handler);
}

JavaResult HandlerAndroidBridge::Dispatch(const JavaObject& target, const std::string& className,
                                          const std::string& member,
                                          const std::vector<JavaArgument>& arguments) {
    // Recorded before the lookup, so unhandled calls are listed too, and ahead of calls the
    // handler itself makes.
    Record(className, member, arguments);
    auto it = handlers_.find({className, member});
    if (it == handlers_.end()) return std::monostate{};
    return it->second(target, arguments);
}

JavaObject HandlerAndroidBridge::NewObject(const std::string& className,
                                           const std::vector<JavaArgument>& arguments) {
    JavaResult result = Dispatch(JavaObject{}, className, "<init>", arguments);
    // A handler result of another type, such as a string, also ends in the null object below,
    // which still carries the class name.
    if (auto* object = std::get_if<JavaObject>(&result)) return *object;
    return JavaObject{className, 0};
}

JavaResult HandlerAndroidBridge::GetStaticField(const std::string& className, const std::string& field) {
    // Fields and static methods share one key space, so the same name in a class means the same
    // handler.
    return Dispatch(JavaObject{}, className, field, {});
}

JavaResult HandlerAndroidBridge::CallStatic(const std::string& className, const std::string& method,
                                            const std::vector<JavaArgument>& arguments) {
    return Dispatch(JavaObject{}, className, method, arguments);
}

JavaResult HandlerAndroidBridge::Call(const JavaObject& target, const std::string& method,
                                      const std::vector<JavaArgument>& arguments) {
    if (target.IsNull()) {
        Record(target.className, method, arguments);
        return std::monostate{};
    }
    return Dispatch(target, target.className, method, arguments);
}

}  // namespace platform
