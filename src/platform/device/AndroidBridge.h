#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// An object living on the Java side, known by its class and a bridge-assigned id (0 = null).
struct JavaObject {
    std::string className;
    std::int64_t id = 0;
    bool IsNull() const { return id == 0; }
};

using JavaArgument = std::variant<std::int32_t, std::int64_t, std::string, std::vector<std::int32_t>>;
using JavaResult = std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::string, JavaObject>;

// Calls into Java-side classes by name, as the Android build does through JNI.
class AndroidBridge {
public:
    // The Java class of the Android front end; its static field "currentActivity" is the running activity.
    static constexpr const char* PLAYER_CLASS = "com.kelvra.engine.GamePlayer";

    virtual ~AndroidBridge() = default;
    virtual JavaObject NewObject(const std::string& className,
                                 const std::vector<JavaArgument>& arguments) = 0;
    virtual JavaResult GetStaticField(const std::string& className, const std::string& field) = 0;
    virtual JavaResult CallStatic(const std::string& className, const std::string& method,
                                  const std::vector<JavaArgument>& arguments) = 0;
    virtual JavaResult Call(const JavaObject& target, const std::string& method,
                            const std::vector<JavaArgument>& arguments) = 0;
};

// The desktop bridge: a registry of handlers keyed by class and member name. A call nobody handles
// returns nothing (and a null object for NewObject); every call is recorded for tests and written to the
// event log as "android_call" {"class", "member", "args"}.
class HandlerAndroidBridge final : public AndroidBridge {
public:
    // The target is the object called (null object for static calls and constructors).
    using Handler =
        std::function<JavaResult(const JavaObject& target, const std::vector<JavaArgument>& arguments)>;
    struct CallRecord {
        std::string className;
        std::string member;
        std::vector<JavaArgument> arguments;
    };

    // "<init>" names the constructor; a static field is a member read with no arguments.
    void SetHandler(const std::string& className, const std::string& member, Handler handler);
    // An object the handlers can hand out; the bridge assigns its id.
    JavaObject MakeObject(const std::string& className) { return {className, ++lastId_}; }

    JavaObject NewObject(const std::string& className, const std::vector<JavaArgument>& arguments) override;
    JavaResult GetStaticField(const std::string& className, const std::string& field) override;
    JavaResult CallStatic(const std::string& className, const std::string& method,
                          const std::vector<JavaArgument>& arguments) override;
    JavaResult Call(const JavaObject& target, const std::string& method,
                    const std::vector<JavaArgument>& arguments) override;

    const std::vector<CallRecord>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

private:
    void Record(const std::string& className, const std::string& member,
                const std::vector<JavaArgument>& arguments);
    JavaResult Dispatch(const JavaObject& target, const std::string& className, const std::string& member,
                        const std::vector<JavaArgument>& arguments);

    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    std::vector<CallRecord> calls_;
    std::int64_t lastId_ = 0;
};

}  // namespace platform
