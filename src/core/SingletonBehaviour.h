#pragma once
// The base of every long-lived service object: one registered instance per service type,
// reached through T::Instance(). The first object created wins; a second one logs an error
// line and stays alive unregistered. Destroying any object of the type clears Instance.
//
//   class AudioManager : public SingletonBehaviour<AudioManager> {
//   public:
//       static constexpr const char* TypeName = "AudioManager";
//   protected:
//       void OnCreate() override {
//           SingletonBehaviour::OnCreate();  // registration runs first
//           …
//       }
//   };
//
// A service that must also be a widget or a screen passes its node base class:
// `class MainPage : public SingletonBehaviour<MainPage, UIBase>`.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

#include "platform/Log.h"
#include "platform/Node.h"

namespace quox {

namespace detail {

// The plain class name of T: T::TypeName when it has one, else its unqualified C++ name.
template <class T>
std::string SingletonTypeName() {
    if constexpr (requires { T::TypeName; }) {
        return std::string(T::TypeName);
    } else {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
        const size_t scope = name.rfind("::");
        return scope == std::string::npos ? name : name.substr(scope + 2);
    }
}

// Live objects of each service type (created in a world and not yet destroyed).
template <class T>
struct SingletonCount {
    static inline int live = 0;
};

}  // namespace detail

// The error of a second live object of a service type. Nothing raises it; Check() logs.
template <class T>
class MultiObjectsOfSingletonBehaviourCreated : public std::runtime_error {
public:
    MultiObjectsOfSingletonBehaviourCreated()
        : std::runtime_error("Multi objects of Singleton Behaviour " +
                             detail::SingletonTypeName<T>() + " has been Created.") {}

    // Logs "Multi objects of singleton behaviour type <name> has been created.Count:<n>"
    // when more than one live object of T exists; nothing else happens.
    static void Check() {
        const int count = detail::SingletonCount<T>::live;
        if (count > 1) {
            Log::Error("Multi objects of singleton behaviour type " +
                       detail::SingletonTypeName<T>() +
                       " has been created.Count:" + std::to_string(count));
        }
    }
};

template <class T, class Base = Node>
class SingletonBehaviour : public Base {
public:
    // The registered instance, or none.
    static T* Instance() { return s_instance; }

    ~SingletonBehaviour() override {
        // A node freed without its destruction hook (its world went away) must not stay
        // registered or counted.
        if (_counted) {
            --detail::SingletonCount<T>::live;
        }
        if (s_registered == this) {
            s_instance = nullptr;
            s_registered = nullptr;
        }
    }

protected:
    // Names the node after the service type.
    SingletonBehaviour() : Base(detail::SingletonTypeName<T>()) {}
    // Passes the arguments on to the node base class.
    template <class... Args>
    explicit SingletonBehaviour(Args&&... args) : Base(std::forward<Args>(args)...) {}

    // Registration: counts this object, logs a duplicate, and registers it unless another
    // object already is; then the node base's own creation step (a screen's wiring).
    // Derived services call it first from their own OnCreate.
    void OnCreate() override {
        if (!_counted) {
            _counted = true;
            ++detail::SingletonCount<T>::live;
        }
        MultiObjectsOfSingletonBehaviourCreated<T>::Check();
        if (s_instance == nullptr) {
            s_instance = static_cast<T*>(this);
            s_registered = this;
        }
        Base::OnCreate();
    }

    // Clears Instance, whether or not it was this object. Derived services call it first
    // from their own OnDestroy.
    void OnDestroy() override {
        if (_counted) {
            _counted = false;
            --detail::SingletonCount<T>::live;
        }
        s_instance = nullptr;
        s_registered = nullptr;
        Base::OnDestroy();
    }

private:
    static inline T* s_instance = nullptr;
    // The registered object as this base, for the destructor (T is gone by then).
    static inline const SingletonBehaviour* s_registered = nullptr;
    bool _counted = false;
};

}  // namespace quox
