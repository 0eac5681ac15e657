#pragma once
// The view manager: finds a screen by name, shows it with its parameters, keeps the history
// of shown screens as a stack and on close returns to the screen shown before. At most one
// screen is visible; the main screen is not managed here.
//
// Screens are the manager's children. At creation it takes the screens already placed under
// it and then makes one screen per registered factory (hidden, named like its registration),
// in registration order.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "ui/GameContext.h"
#include "ui/UIBase.h"
#include "ui/UIParams.h"

namespace quox {

class IUiHostBridge;

class UIManager : public SingletonBehaviour<UIManager> {
public:
    static constexpr const char* TypeName = "UIManager";

    // One history entry: a screen name and the parameters it was shown with. Entries are
    // equal only when they are the same object.
    class UICache {
    public:
        UICache(std::string uiName, UIParams objs)
            : _uiName(std::move(uiName)), _objs(std::move(objs)) {}
        const std::string& UiName() const { return _uiName; }
        const UIParams& Objs() const { return _objs; }

    private:
        std::string _uiName;
        UIParams _objs;
    };

    // Makes a screen on the services of the manager that makes it.
    using Factory = std::function<std::unique_ptr<UIBase>(GameContext& ctx)>;
    // Makes a screen that takes no services.
    using PlainFactory = std::function<std::unique_ptr<UIBase>()>;

    // A manager on the game's services: the screens it makes get them, the click sound and
    // the advertisements it takes down go through them.
    explicit UIManager(GameContext& ctx);
    // A manager alone (tests): no sound, no advertisements, click reports logged.
    UIManager();

    // Registers the screen factory under uiName for managers created from now on; false and
    // an error line when the name is empty or taken.
    static bool Register(std::string uiName, Factory factory);
    static bool Register(std::string uiName, PlainFactory factory);
    // Forgets a registration (true when there was one).
    static bool Unregister(std::string_view uiName);
    // Every registered name, in registration order.
    static std::vector<std::string> RegisteredNames();

    // Shows the screen uiName with parms (nothing when it is already the visible one); an
    // unknown name logs "ui not exist : <name>" and leaves no screen visible.
    void ShowUI(const std::string& uiName, UIParams parms = {});
    // Hides the visible screen ("no ui showing" when there is none), runs onFinished, and
    // re-enters the screen shown before it, with its first parameters.
    void CloseUI(std::function<void()> onFinished = nullptr);
    // Hides every screen and clears the history.
    void ReturnHome();
    // The visible screen, or none.
    UIBase* CurrentUI() const { return _currentUI; }
    // True while the history is not empty.
    bool ShowingUI() const { return !_showingUI.empty(); }
    // True once start-up registration has finished.
    bool Inited() const { return _inited; }
    // The registered screen of that name, or none.
    UIBase* FindUI(std::string_view uiName) const;
    // The history, oldest first (the last entry is the top).
    const std::vector<UICache>& History() const { return _showingUI; }

    // Makes every button under mTransform report its clicks to bridge as (viewName, the
    // button's name), "(Clone)" removed from both. Nothing for a missing element.
    static void AddEventButton(Node* mTransform, const std::string& viewName,
                               IUiHostBridge& bridge);
    // Where the clicks of node's buttons are reported: the bridge of the nearest view
    // manager above node, else the default bridge (every report logged).
    static IUiHostBridge& BridgeAbove(const Node& node);
    // The services this manager hands to its screens.
    GameContext& Context() const { return _ctx; }
    // Depth-first, pre-order walk (hidden children included); nothing for a missing root.
    static void Traverse(Node* root, const std::function<void(Node&)>& onTraverse);
    // name with every "(Clone)" removed.
    static std::string RemoveClone(std::string name);

    // Set in the scene; not read by any operation.
    Node* MainView = nullptr;
    // Every screen of the game, in registration order.
    std::vector<UIBase*> AllUI;

protected:
    // Registers the service, makes and registers the screens, and gives every button that
    // exists now the click sound.
    void OnCreate() override;

private:
    void CloseAds();
    void Show(const std::string& uiName, const UIParams& parms);

    GameContext _alone;
    GameContext& _ctx;
    bool _inited = false;
    UIBase* _currentUI = nullptr;
    std::unordered_map<std::string, UIBase*> _uiDictionary;
    std::vector<UICache> _showingUI;
};

}  // namespace quox
