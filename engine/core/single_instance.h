#pragma once
// The one instance of a manager component, registered when the component is
// created. Scene objects are all created before any of them wakes, so an
// object earlier in the scene file finds the instance in its Awake. The
// instance is none while there is none, and once its object is destroyed
// (from the moment the engine marks it dead, before its memory goes), so a
// stale one is never used. A second instance takes over.
//
//   class AudioPlayer : public engine::Behaviour, public engine::SingleInstance<AudioPlayer> {...};
//   if (AudioPlayer* p = AudioPlayer::Instance()) ...

namespace engine {

template <class T>
class SingleInstance {
public:
    static T* Instance() {
        if (!instance_) return nullptr;
        T* t = static_cast<T*>(instance_);
        if constexpr (requires { t->life()->alive; }) {
            if (!t->life()->alive) return nullptr;
        }
        return t;
    }

protected:
    // The derived object is not built yet: keep the base pointer and cast
    // only when asked.
    SingleInstance() { instance_ = this; }
    ~SingleInstance() {
        if (instance_ == this) instance_ = nullptr;
    }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

private:
    static inline SingleInstance* instance_ = nullptr;
};

}  // namespace engine
