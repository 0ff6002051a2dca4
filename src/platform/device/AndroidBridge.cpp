#include "platform/device/AndroidBridge.h"

namespace platform {

void HandlerAndroidBridge::SetHandler(const std::string& className, const std::string& member,
                                      Handler handler) {
    handlers_[{className, member}] = std::move(handler);
}

JavaResult HandlerAndroidBridge::Dispatch(const JavaObject& target, const std::string& className,
                                          const std::string& member,
                                          const std::vector<JavaArgument>& arguments) {
    calls_.push_back({className, member, arguments});
    auto it = handlers_.find({className, member});
    if (it == handlers_.end()) return std::monostate{};
    return it->second(target, arguments);
}

JavaObject HandlerAndroidBridge::NewObject(const std::string& className,
                                           const std::vector<JavaArgument>& arguments) {
    JavaResult result = Dispatch(JavaObject{}, className, "<init>", arguments);
    if (auto* object = std::get_if<JavaObject>(&result)) return *object;
    return JavaObject{className, 0};
}

JavaResult HandlerAndroidBridge::GetStaticField(const std::string& className, const std::string& field) {
    return Dispatch(JavaObject{}, className, field, {});
}

JavaResult HandlerAndroidBridge::CallStatic(const std::string& className, const std::string& method,
                                            const std::vector<JavaArgument>& arguments) {
    return Dispatch(JavaObject{}, className, method, arguments);
}

JavaResult HandlerAndroidBridge::Call(const JavaObject& target, const std::string& method,
                                      const std::vector<JavaArgument>& arguments) {
    if (target.IsNull()) {
        calls_.push_back({target.className, method, arguments});
        return std::monostate{};
    }
    return Dispatch(target, target.className, method, arguments);
}

}  // namespace platform
