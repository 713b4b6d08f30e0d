#pragma once
// The real JNI backend: static methods of Java classes through a JavaVM. On Android the VM comes
// from JNI_OnLoad when the activity loads libmandapora; the contract test loads the library the
// same way from a VM it creates.
#include <jni.h>

#include <map>
#include <mutex>
#include <string>

#include "engine/jni/jni_support.h"

namespace eng::jni {

class JvmBackend : public Backend {
public:
    // Remembers the class loader of the calling thread, so threads the VM did not start can still
    // find the application's classes.
    explicit JvmBackend(JavaVM* vm);
    ~JvmBackend() override;
    bool callStatic(const std::string& classPath, const std::string& method, const std::string& signature) override;
    bool callStaticString(const std::string& classPath, const std::string& method, const std::string& signature,
                          const std::string& argument) override;
    JavaVM* vm() const { return vm_; }

    // The JNIEnv of this thread, attaching it to the VM (and detaching it when the thread ends).
    JNIEnv* env();

private:
    jclass findClass(JNIEnv* env, const std::string& classPath);
    jmethodID findMethod(JNIEnv* env, jclass cls, const std::string& classPath, const std::string& method,
                         const std::string& signature);
    bool clearException(JNIEnv* env, const std::string& what);
    JavaVM* vm_;
    jobject classLoader_ = nullptr;
    jmethodID loadClass_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, jclass> classes_;
};

// Installs the real JNI backend for this VM.
void installJvmBackend(JavaVM* vm);

}  // namespace eng::jni
