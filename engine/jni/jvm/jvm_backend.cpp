/*
 * Calls static Java methods by name through JNI. A call gets this thread's environment, finds the
 * class in a shared cache or loads it, looks up the method by signature, then invokes it; a step
 * that fails makes the call return false before the next runs. Java exceptions are cleared along
 * the way, because most JNI functions must not run with one pending. JNI_OnLoad installs the
 * backend, whose constructor keeps a class loader as the second way to find classes.
 */
#include "engine/jni/jvm/jvm_backend.h"

#include <memory>

#include "engine/base/log.h"

namespace eng::jni {

namespace {

// Detaches threads this backend attached, when they end.
struct ThreadAttachment {
    // Stays null unless env() attached this thread, so a thread Java already owned is not detached
    // here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

// FindClass takes slashes but ClassLoader.loadClass takes dots: "java/lang/Thread" becomes
// "java.lang.Thread".
std::string dotted(std::string path) {
    for (char& c : path)
        if (c == '/') c = '.';
    return path;
}

}  // namespace

// An early return leaves classLoader_ and loadClass_ null, and findClass then relies on FindClass
// alone.
JvmBackend::JvmBackend(JavaVM* vm) : vm_(vm) {
    JNIEnv* e = env();
    if (!e) return;
    // Thread.currentThread().getContextClassLoader(): on Android's loading thread that is the
    // application's loader, which FindClass on an attached thread would not see.
    auto failed = [&](const char* what) { return clearException(e, what); };
    jclass threadClass = e->FindClass("java/lang/Thread");
    if (failed("finding java/lang/Thread") || !threadClass) return;
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    if (failed("finding java/lang/ClassLoader") || !loaderClass) return;
    jmethodID currentThread = e->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    if (failed("finding Thread.currentThread") || !currentThread) return;
    jmethodID getLoader = e->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
    if (failed("finding Thread.getContextClassLoader") || !getLoader) return;
    jmethodID loadClass = e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (failed("finding ClassLoader.loadClass") || !loadClass) return;
    jobject thread = e->CallStaticObjectMethod(threadClass, currentThread);
    if (failed("asking for the current thread") || !thread) return;
    jobject loader = e->CallObjectMethod(thread, getLoader);
    if (!failed("asking for the class loader") && loader) {
        // A local reference is valid only on this thread and during this native call, so the
        // loader is kept as a global one. The method ID is not a reference and needs no such step.
        classLoader_ = e->NewGlobalRef(loader);
        loadClass_ = loadClass;
        e->DeleteLocalRef(loader);
    }
    e->DeleteLocalRef(thread);
    e->DeleteLocalRef(threadClass);
    e->DeleteLocalRef(loaderClass);
}

// Asks GetEnv directly instead of env(), so destruction does not attach a thread.
JvmBackend::~JvmBackend() {
    JNIEnv* e = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK || !e) return;
    for (auto& [path, cls] : classes_) e->DeleteGlobalRef(cls);
    if (classLoader_) e->DeleteGlobalRef(classLoader_);
}

// A JNIEnv belongs to one thread, so it is fetched for every call and not stored in the backend.
JNIEnv* JvmBackend::env() {
    JNIEnv* e = nullptr;
    jint rc = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (rc == JNI_OK) return e;
    if (rc == JNI_EDETACHED) {
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) == JNI_OK) {
            t_attachment.vm = vm_;
            return e;
        }
    }
    log("JNI: no Java environment on this thread");
    return nullptr;
}

// Returns true if an exception was pending. Callers also test the result itself for null.
bool JvmBackend::clearException(JNIEnv* e, const std::string& what) {
    if (!e->ExceptionCheck()) return false;
    e->ExceptionClear();
    log("JNI: exception while %s", what.c_str());
    return true;
}

// Returns a global reference owned by classes_, which callers must not delete. Failures are not
// cached, so a later call searches again.
jclass JvmBackend::findClass(JNIEnv* e, const std::string& classPath) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto it = classes_.find(classPath); it != classes_.end()) return it->second;
    }
    // Not locked while Java runs: loading a class runs its static initialiser, which may call us.

    jclass local = e->FindClass(classPath.c_str());
    // Cleared without a log line, since the class loader may still find the class.
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        local = nullptr;
    }
    if (!local && classLoader_ && loadClass_) {
        jstring name = e->NewStringUTF(dotted(classPath).c_str());
        if (!name) {
            clearException(e, "making a class name");
            return nullptr;
        }
        local = static_cast<jclass>(e->CallObjectMethod(classLoader_, loadClass_, name));
        if (e->ExceptionCheck()) {
            e->ExceptionClear();
            local = nullptr;
        }
        e->DeleteLocalRef(name);
    }
    if (!local) {
        log("JNI: class %s not found", classPath.c_str());
        return nullptr;
    }
    auto global = static_cast<jclass>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
    std::lock_guard<std::mutex> lock(mutex_);
    auto [it, added] = classes_.emplace(classPath, global);
    // Two threads can load the same class at once while the lock is free. The first insertion
    // wins; the other thread drops its own reference and returns the stored one.
    if (!added) e->DeleteGlobalRef(global);
    return it->second;
}

// Looked up on each call. The signature must match exactly: "(Ljava/lang/String;)V" takes one
// string and returns void.
jmethodID JvmBackend::findMethod(JNIEnv* e, jclass cls, const std::string& classPath, const std::string& method,
                                 const std::string& signature) {
    jmethodID id = e->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        id = nullptr;
    }
    if (!id) {
        log("JNI: method %s.%s%s not found", classPath.c_str(), method.c_str(), signature.c_str());
    }
    return id;
}

bool JvmBackend::callStatic(const std::string& classPath, const std::string& method, const std::string& signature) {
    JNIEnv* e = env();
    if (!e) return false;
    jclass cls = findClass(e, classPath);
    if (!cls) return false;
    jmethodID id = findMethod(e, cls, classPath, method, signature);
    if (!id) return false;
    // JNI does not check arguments against the signature here, so it must describe a void method
    // without parameters.
    e->CallStaticVoidMethod(cls, id);
    // A method that was found but threw also gives false.
    return !clearException(e, "calling " + classPath + "." + method);
}

bool JvmBackend::callStaticString(const std::string& classPath, const std::string& method,
                                  const std::string& signature, const std::string& argument) {
    JNIEnv* e = env();
    if (!e) return false;
    jclass cls = findClass(e, classPath);
    if (!cls) return false;
    jmethodID id = findMethod(e, cls, classPath, method, signature);
    if (!id) return false;
    jstring text = e->NewStringUTF(argument.c_str());
    if (!text) {
        clearException(e, "making a Java string");
        return false;
    }
    e->CallStaticVoidMethod(cls, id, text);
    bool threw = clearException(e, "calling " + classPath + "." + method);
    // Released even when Java threw: on an attached native thread, local references otherwise pile
    // up until it detaches.
    e->DeleteLocalRef(text);
    return !threw;
}

void installJvmBackend(JavaVM* vm) { setBackend(std::make_unique<JvmBackend>(vm)); }

}  // namespace eng::jni

// The activity's System.loadLibrary("mandapora") lands here with the VM.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    eng::jni::installJvmBackend(vm);
    return JNI_VERSION_1_6;
}
