#pragma once
// Static-method calls into the host activity. A missing class or method is logged and skipped.
// Backends: real JNI (Android and the contract test) and the desktop activity, which serves the
// same class path natively. Calls from another thread are posted to the engine thread.
#include <memory>
#include <string>

namespace eng::jni {

class Backend {
public:
    virtual ~Backend() = default;
    // Calls a static void method with no argument; false (logged) when not found.
    virtual bool callStatic(const std::string& classPath, const std::string& method, const std::string& signature) = 0;
    // Calls a static void method with one string argument.
    virtual bool callStaticString(const std::string& classPath, const std::string& method,
                                  const std::string& signature, const std::string& argument) = 0;
};

void setBackend(std::unique_ptr<Backend> backend);
Backend* backend();

bool callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature);
bool callStaticVoidString(const std::string& classPath, const std::string& method, const std::string& signature,
                          const std::string& argument);

}  // namespace eng::jni
