/*
 * Drives the game frame by frame and owns the scenes, the modules and the handles to live
 * components. Step is the heart: it settles pause changes, lets modules take platform events,
 * drains the main-thread queue, runs GameSteps unless paused, then ends and draws the frame.
 * Destroy, LoadScene and HoldPause only record a request, which a fixed point in a later or the
 * same Step carries out, so game code never loses an object or scene in mid-update. Components are
 * held as handles that turn empty when their object dies, so each loop over them checks for null.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <typeinfo>

#include "engine/Log.h"

namespace engine {

namespace {
// Delayed destroys are due once game time reaches them; forgive float drift as routines do.
constexpr double kDestroySlack = 1e-6;
// Destroy hooks may destroy more objects; settle them in the same frame, but never loop forever.
constexpr int kMaxDestroyPasses = 8;

// Lists parents before their children; DestroyNow walks the result backwards to free the deepest
// objects first.
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (GameObject* child : root.children()) CollectTree(*child, out);
}
}  // namespace

// Both scenes exist from the start because Find and the load errors dereference them without a
// check.
Engine::Engine(uint64_t seed) : random_(seed) {
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
    persistent_->GoLive();
    scene_ = std::make_unique<Scene>(*this, "");
    scene_->GoLive();
}

// Objects are destroyed while both scenes and all modules still stand, since DestroyNow calls
// OnDestroy hooks and tells every module about each object.
Engine::~Engine() {
    for (auto& load : asyncLoads_)
        if (load->staged_) DestroyScene(*load->staged_);
    DestroyScene(*scene_);
    DestroyScene(*persistent_);
    asyncLoads_.clear();
    scene_.reset();
    persistent_.reset();
    // Later modules lean on earlier ones (textures on the window's renderer): free them first.
    while (!modules_.empty()) modules_.pop_back();
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    // Registering a name again swaps its builder but keeps its build index: with Menu 0 and Game
    // 1, a second Menu is still 0.
    if (!HasScene(name)) buildOrder_.push_back(name);
    builders_[std::move(name)] = std::move(builder);
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(buildOrder_.size())) {
        Log::Error("No scene has build index " + std::to_string(buildIndex) + "; staying in '" + scene_->name() + "'");
        return;
    }
    LoadScene(buildOrder_[size_t(buildIndex)]);
}

bool Engine::HasScene(std::string_view name) const { return builders_.find(name) != builders_.end(); }

void Engine::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + std::string(name) + "' is not registered; staying in '" + scene_->name() + "'");
        return;
    }
    // Only the name is kept, so a second call before FlushSceneLoad replaces the first.
    pendingLoad_ = std::string(name);
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(std::string_view name) {
    auto load = std::make_shared<SceneLoad>();
    load->name_ = std::string(name);
    if (!HasScene(name)) {
        Log::Error("Scene '" + std::string(name) + "' is not registered; the background load does nothing");
        // This load never joins asyncLoads_, so its isDone stays false even if activation is
        // allowed.
        return load;
    }
    // The builder runs here, inside the call; only the switch to the staged scene waits for
    // allowSceneActivation.
    load->staged_ = Build(load->name_);
    asyncLoads_.push_back(load);
    return load;
}

// The name must be registered, as the lookup is not checked; both load paths test HasScene first.
// The scene is returned before GoLive, which FlushSceneLoad calls once it is in place.
std::unique_ptr<Scene> Engine::Build(const std::string& name) {
    auto scene = std::make_unique<Scene>(*this, name);
    builders_.find(name)->second(*scene);
    return scene;
}

GameObject* Engine::Find(std::string_view name) const {
    if (GameObject* o = scene_->Find(name)) return o;
    return persistent_->Find(name);
}

void Engine::Destroy(GameObject* object, float delaySeconds) {
    if (object == nullptr) return;
    const double at = time_.time() + std::max(0.0f, delaySeconds);
    // The earliest request wins: at time 10, a delay of 5 sets 15, a later delay of 2 moves it to
    // 12, and a delay of 8 then changes nothing. Negative delays count as 0.
    if (!object->destroying() || at < object->destroyAt_) object->destroyAt_ = at;
    destroyQueued_ = true;
}

// Climbs to the root first, because a parent left behind would take its children with it when the
// scene is replaced.
void Engine::MarkPersistent(GameObject& object) {
    GameObject* root = &object;
    while (root->parent() != nullptr) root = root->parent();
    if (&root->scene() == persistent_.get()) return;
    Scene& from = root->scene();
    std::vector<GameObject*> tree;
    CollectTree(*root, tree);
    for (GameObject* o : tree)
        if (auto owned = from.Take(o)) persistent_->Adopt(std::move(owned));
}

bool Engine::IsPersistent(const GameObject& object) const { return &object.scene() == persistent_.get(); }

// Numbers only grow, so order_ follows creation. The handle goes into both lists: one for updates,
// one until Start has run.
void Engine::Register(Component* c) {
    c->order_ = nextOrder_++;
    components_.emplace_back(c);
    unstarted_.emplace_back(c);
    LayoutChanged();
}

void Engine::NotifyDestroyed(GameObject& object) {
    for (auto& m : modules_) m->ObjectDestroyed(object);
}

// Reasons form a set: holding the same one twice still needs a single release, and releasing one
// that is not held does nothing.
void Engine::HoldPause(std::string_view reason, bool hold) {
    if (hold)
        pauseReasons_.emplace(reason);
    else if (auto it = pauseReasons_.find(reason); it != pauseReasons_.end())
        pauseReasons_.erase(it);
}

void Engine::ApplyPause() {
    const bool paused = !pauseReasons_.empty();
    // A hold and its release between two frames cancel out here, and no hook is called.
    if (paused == paused_) return;
    paused_ = paused;
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->ApplicationPause(paused);
    // Every awake component hears it, running or not, as on a phone; a snapshot, since hooks may create.
    const size_t count = components_.size();
    // Indexing is deliberate: a hook that creates components can reallocate the list and would
    // break iterators.
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i].get(); c != nullptr && c->awoken_) c->OnApplicationPause(paused);
}

void Engine::Step(float unscaledDelta) {
    ApplyPause();
    time_.BeginFrame(unscaledDelta, paused_);
    // Modules can be created during these calls, so the size is read anew on each turn and a new
    // module joins the same pass.
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->PlatformEvents();
    Mark("events");
    // The queue runs on unscaled time and outside GameSteps, so queued calls still arrive while
    // paused.
    mainThread_.Drain(time_.unscaledTime());
    Mark("main-thread queue");
    if (!paused_) GameSteps();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->EndOfFrame();
    Mark("end of frame");
    if (!headless_)
        for (size_t i = 0; i < modules_.size(); ++i) {
            modules_[i]->Render();
            if (frameLog_) frameLog_->Mark(FrameLog::TypeName(typeid(*modules_[i]).name()));
        }
    // Cleared last, so a press taken in by PlatformEvents is visible to this frame's updates and
    // gone in the next.
    input_.EndFrame();
    CompactComponents();
}

double Engine::SecondsToNextDue() const {
    // A call already overdue gives 0, not a negative wait.
    const double queued = std::max(0.0, mainThread_.NextDue() - time_.unscaledTime());
    // A paused application resumes no routines, however due.
    return paused_ ? queued : std::min(queued, routines_.SecondsToNextWake());
}

// Destroys follow updates and routines so that requests from either take effect this frame, and
// they precede the scene load so that the old scene's due objects go first.
void Engine::GameSteps() {
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->PhysicsStep(time_.deltaTime());
    Mark("physics");
    StartNewComponents();
    Mark("start");
    if (frameLog_)
        TimedUpdates();
    else
        UpdateComponents();
    Mark("update");
    routines_.ResumeDue();
    Mark("routines");
    FlushDestroys();
    Mark("destroys");
    FlushSceneLoad();
    Mark("scene load");
}

void Engine::StartNewComponents() {
    // Only those not started yet are looked at: most components start in their first frame.
    const size_t count = unstarted_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = unstarted_[i].get();
        // A component that is not running stays in unstarted_ and gets its Start in the first
        // frame that finds it running.
        if (c == nullptr || c->started_ || !c->running_) continue;
        // Set before the call, so the component already counts as started while its own Start
        // runs.
        c->started_ = true;
        c->Start();
    }
    std::erase_if(unstarted_, [](const Ref<Component>& r) {
        const Component* c = r.get();
        return c == nullptr || c->started_;
    });
}

void Engine::UpdateComponents() {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i].get();
        // A component that woke during this frame's updates starts next frame, before its first Update.
        if (c == nullptr || !c->started_ || !c->running_) continue;
        c->Update();
    }
}

// The same, each update timed for the frame log.
void Engine::TimedUpdates() {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i].get();
        if (c == nullptr || !c->started_ || !c->running_) continue;
        // Taken before the update; type names have static storage, so the log may keep the
        // pointer.
        const char* type = typeid(*c).name();
        const FrameLog::Clock::time_point before = FrameLog::Clock::now();
        c->Update();
        frameLog_->Update(type, FrameLog::Clock::now() - before);
    }
}

void Engine::FlushDestroys() {
    // Passes repeat only while hooks queue more. Whatever is left after the last pass keeps
    // destroyQueued_ set and is taken up next frame.
    for (int pass = 0; destroyQueued_ && pass < kMaxDestroyPasses; ++pass) {
        destroyQueued_ = false;
        std::vector<GameObject*> due;
        bool later = false;
        for (Scene* s : {scene_.get(), persistent_.get()}) {
            for (const auto& o : s->objects()) {
                if (!o->destroying()) continue;
                if (o->destroyAt_ <= time_.time() + kDestroySlack)
                    due.push_back(o.get());
                else
                    later = true;
            }
        }
        // Keep the refs: destroying a parent takes its children with it.
        std::vector<Ref<GameObject>> handles(due.begin(), due.end());
        for (auto& h : handles)
            if (GameObject* o = h.get()) DestroyNow(*o);
        // Objects with time left keep the flag up, so the scan runs each frame until they are due;
        // without any, it is skipped.
        if (later) destroyQueued_ = true;
        if (due.empty()) break;
    }
}

// Works in phases over the whole tree: disable everything, call OnDestroy, tell modules and empty
// the handles, then free. No OnDestroy thus runs while a relative is still enabled, and modules
// see the object before its handles expire.
void Engine::DestroyNow(GameObject& object) {
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    for (GameObject* o : tree) {
        o->active_ = false;
        for (auto& c : o->components_) {
            c->StopAllRoutines();
            if (c->running_) {
                // Cleared before OnDisable, so the hook sees the component as already stopped.
                c->running_ = false;
                c->OnDisable();
            }
        }
    }
    for (GameObject* o : tree)
        for (auto& c : o->components_)
            if (c->awoken_) c->OnDestroy();
    for (GameObject* o : tree) {
        NotifyDestroyed(*o);
        deadComponents_ += o->components_.size();
        o->Expire();
    }
    // Children first, so no parent frees a transform a child still points at.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        auto owned = o->scene().Take(o);
        owned.reset();
    }
}

// Only roots are gathered, since DestroyNow takes everything below them.
void Engine::DestroyScene(Scene& scene) {
    std::vector<GameObject*> roots;
    for (const auto& o : scene.objects())
        if (o->parent() == nullptr) roots.push_back(o.get());
    std::vector<Ref<GameObject>> handles(roots.begin(), roots.end());
    for (auto& h : handles)
        if (GameObject* o = h.get()) DestroyNow(*o);
}

// Makes at most one switch a frame. A plain LoadScene goes before released background loads, which
// then wait for a later frame; among those, the earliest requested goes first.
void Engine::FlushSceneLoad() {
    std::unique_ptr<Scene> next;
    if (!pendingLoad_.empty()) {
        const std::string name = std::exchange(pendingLoad_, {});
        DestroyScene(*scene_);
        scene_.reset();
        next = Build(name);
    } else {
        auto it =
            std::find_if(asyncLoads_.begin(), asyncLoads_.end(), [](const auto& l) { return l->allowSceneActivation; });
        if (it == asyncLoads_.end()) return;
        std::shared_ptr<SceneLoad> load = *it;
        asyncLoads_.erase(it);
        DestroyScene(*scene_);
        scene_.reset();
        next = std::move(load->staged_);
        load->done_ = true;
    }
    scene_ = std::move(next);
    // The lists cached by ComponentsOf still point into the old scene, so they must be rebuilt
    // before anyone asks again.
    LayoutChanged();
    ++sceneLoads_;
    // The scene is installed before it goes live, so code woken here reaches it through scene().
    scene_->GoLive();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->SceneChanged();
}

void Engine::CompactComponents() {
    // Dropping dead handles is linear; do it only once they are a good share of the list.
    if (deadComponents_ < 64 || deadComponents_ * 4 < components_.size()) return;
    deadComponents_ = 0;
    std::erase_if(components_, [](const Ref<Component>& c) { return c.get() == nullptr; });
}

}  // namespace engine
