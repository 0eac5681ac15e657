/*
 * Keeps a process-wide list of screen factories and, for each manager, the screens made from it, a
 * name lookup and a history stack. Registration must come before the manager's OnCreate, which
 * builds and initialises the screens. Showing a screen hides the current one but leaves its
 * history entry, so CloseUI can drop the top entry and show the one beneath again. _currentUI and
 * the history are separate: the current screen can be none while entries remain. Static helpers
 * walk the node tree to attach click reports.
 */
#include "ui/UIManager.h"

#include <unordered_map>
#include <utility>

#include "online/IUiHostBridge.h"
#include "platform/Button.h"
#include "platform/Log.h"

namespace quox {

namespace {

struct Registration {
    std::string name;
    UIManager::Factory factory;
};

std::vector<Registration>& Registry() {
    // A local static is built on first use, so registrations made during static initialisation
    // find a ready list.
    static std::vector<Registration> registry;
    return registry;
}

}  // namespace

UIManager::UIManager(GameContext& ctx) : SingletonBehaviour(std::string(TypeName)), _ctx(ctx) {}

UIManager::UIManager() : SingletonBehaviour(std::string(TypeName)), _ctx(_alone) {}

bool UIManager::Register(std::string uiName, PlainFactory factory) {
    // Wrapping an empty function in the lambda below would give a non-empty Factory that passes
    // the check and fails only when called; passing an empty Factory gets it refused now.
    if (!factory) {
        return Register(std::move(uiName), Factory{});
    }
    return Register(std::move(uiName),
                    [factory = std::move(factory)](GameContext&) { return factory(); });
}

bool UIManager::Register(std::string uiName, Factory factory) {
    if (uiName.empty() || !factory) {
        Log::Error("ui register refused: empty name or factory");
        return false;
    }
    for (const Registration& r : Registry()) {
        if (r.name == uiName) {
            Log::Error("ui already registered : " + uiName);
            return false;
        }
    }
    Registry().push_back({std::move(uiName), std::move(factory)});
    return true;
}

bool UIManager::Unregister(std::string_view uiName) {
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        if (it->name == uiName) {
            registry.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<std::string> UIManager::RegisteredNames() {
    std::vector<std::string> names;
    for (const Registration& r : Registry()) {
        names.push_back(r.name);
    }
    return names;
}

void UIManager::OnCreate() {
    SingletonBehaviour::OnCreate();
    _uiDictionary.clear();
    _showingUI.clear();

    AllUI.clear();
    for (const auto& child : Children()) {
        if (auto* screen = dynamic_cast<UIBase*>(child.get())) {
            AllUI.push_back(screen);
        }
    }
    // A factory must not register or unregister screens, since changing the list would invalidate
    // this loop.
    for (const Registration& r : Registry()) {
        std::unique_ptr<UIBase> screen = r.factory(_ctx);
        if (!screen) {
            Log::Error("ui factory made nothing : " + r.name);
            continue;
        }
        // The registered name replaces whatever the factory chose, because the lookup below is
        // keyed by the node's name.
        screen->SetName(r.name);
        screen->SetActive(false);
        AllUI.push_back(&static_cast<UIBase&>(AddChild(std::move(screen))));
    }

    for (UIBase* screen : AllUI) {
        screen->Init();
        if (!_uiDictionary.emplace(screen->Name(), screen).second) {
            // Names must be unique: start-up stops here, as a failed registration does.
            Log::Error("ui name repeated : " + screen->Name());
            return;
        }
    }

    // Runs after the screens are added and initialised, so buttons made by their constructors or
    // Init get the sound too.
    Traverse(this, [this](Node& node) {
        if (auto* button = dynamic_cast<Button*>(&node)) {
            button->onClick.AddListener([this] { _ctx.PlayEffectAudio("click", 1.0f, false); });
        }
    });
    _inited = true;
}

UIBase* UIManager::FindUI(std::string_view uiName) const {
    auto found = _uiDictionary.find(std::string(uiName));
    return found == _uiDictionary.end() ? nullptr : found->second;
}

void UIManager::CloseAds() {
    IUiHostBridge& bridge = _ctx.Bridge();
    bridge.CloseFeedAd();
    bridge.CloseBannerAd();
}

void UIManager::ShowUI(const std::string& uiName, UIParams parms) {
    Show(uiName, parms);
}

void UIManager::Show(const std::string& uiName, const UIParams& parms) {
    // The current screen is hidden before the new name is looked up, so an unknown name leaves
    // nothing visible while the old entry stays in the history.
    if (_currentUI != nullptr) {
        if (_currentUI->Name() == uiName) {
            return;
        }
        CloseAds();
        _currentUI->SetActive(false);
        _currentUI = nullptr;
    }
    UIBase* screen = FindUI(uiName);
    if (screen == nullptr) {
        Log::Error("ui not exist : " + uiName);
        return;
    }
    _currentUI = screen;
    // Pushed before OnEnter, so a screen that closes itself from there removes its own entry and
    // not the one below it.
    _showingUI.emplace_back(uiName, parms);
    screen->SetAsFirstSibling();
    screen->SetActive(true);
    screen->OnEnter(parms);
    // A screen that closed itself (or opened another) from OnEnter is no longer current;
    // its after-show step would act on a hidden screen.
    if (_currentUI == screen) {
        screen->OnAfterShow();
    }
}

void UIManager::CloseUI(std::function<void()> onFinished) {
    if (_currentUI != nullptr) {
        CloseAds();
        _currentUI->SetActive(false);
        _currentUI->SetAsLastSibling();
        _currentUI = nullptr;
        if (!_showingUI.empty()) {
            _showingUI.pop_back();
        }
    } else {
        // Not an early exit: after ShowUI failed on an unknown name, the screen it hid is still on
        // the history and is entered again below.
        Log::Error("no ui showing");
    }
    if (onFinished) {
        onFinished();
    }
    if (_showingUI.empty()) {
        return;
    }
    // The entry is taken off because Show pushes it again. With history A, B, closing B leaves A,
    // this empties the list, and Show makes it A once more. Moving it out first keeps the name and
    // parameters alive during that call.
    UICache previous = std::move(_showingUI.back());
    _showingUI.pop_back();
    Show(previous.UiName(), previous.Objs());
}

void UIManager::ReturnHome() {
    while (!_showingUI.empty()) {
        UICache top = std::move(_showingUI.back());
        _showingUI.pop_back();
        if (UIBase* screen = FindUI(top.UiName())) {
            screen->SetActive(false);
            screen->SetAsLastSibling();
        }
    }
    CloseAds();
    _currentUI = nullptr;
    CloseAds();
}

void UIManager::AddEventButton(Node* mTransform, const std::string& viewName,
                               IUiHostBridge& bridge) {
    const std::string window = RemoveClone(viewName);
    Traverse(mTransform, [&window, &bridge](Node& node) {
        auto* button = dynamic_cast<Button*>(&node);
        if (button == nullptr) {
            return;
        }
        // The window name is fixed now, but the button's name is read at each click, so a later
        // rename is reported. The bridge is held by reference and must outlive the listener.
        button->onClick.AddListener(
            [window, button, &bridge] { bridge.UIEvent(window, RemoveClone(button->Name())); });
    });
}

IUiHostBridge& UIManager::BridgeAbove(const Node& node) {
    for (const Node* at = node.Parent(); at != nullptr; at = at->Parent()) {
        if (const auto* manager = dynamic_cast<const UIManager*>(at)) {
            return manager->_ctx.Bridge();
        }
    }
    return GameContext{}.Bridge();
}

void UIManager::Traverse(Node* root, const std::function<void(Node&)>& onTraverse) {
    if (root == nullptr) {
        return;
    }
    onTraverse(*root);
    // Index loop: a callback may add children while the walk runs.
    for (size_t i = 0; i < root->Children().size(); ++i) {
        Traverse(root->Children()[i].get(), onTraverse);
    }
}

std::string UIManager::RemoveClone(std::string name) {
    static constexpr std::string_view kClone = "(Clone)";
    // The search resumes where the text was cut, as the rest has moved up to that place:
    // "Item(Clone)(Clone)" becomes "Item".
    for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone, at)) {
        name.erase(at, kClone.size());
    }
    return name;
}

}  // namespace quox
