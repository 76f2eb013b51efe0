// Global hotkeys on Windows: RegisterHotKey for the GUI thread, whose
// WM_HOTKEY messages reach us through the toolkit's native event filter.

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMetaObject>

#include <windows.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/global_hotkeys.h"

namespace zelkora::desktop {

namespace {

// Return and Enter share one virtual key, and all three play keys map to the single play/pause
// key.
constexpr std::array<std::pair<Qt::Key, UINT>, 28> kSpecialKeys{{
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_End, VK_END},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_MediaPlay, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_MediaTogglePlayPause, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_MediaPause, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_MediaStop, VK_MEDIA_STOP},
    {Qt::Key_MediaNext, VK_MEDIA_NEXT_TRACK},
    {Qt::Key_MediaPrevious, VK_MEDIA_PREV_TRACK},
    {Qt::Key_VolumeUp, VK_VOLUME_UP},
    {Qt::Key_VolumeDown, VK_VOLUME_DOWN},
    {Qt::Key_VolumeMute, VK_VOLUME_MUTE},
}};

// The virtual-key code of a key; nothing for one that cannot be a hotkey.
std::optional<UINT> virtual_key_of(Qt::Key key) {
    // In Qt's key codes, A–Z and 0–9 equal their ASCII values, which are also their virtual-key
    // codes; for example, Key_A is 0x41.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<UINT>(key);  // the same codes
    // For example, Key_F5 is VK_F1 + 4, which is VK_F5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
    for (const auto& [qt_key, vk] : kSpecialKeys)
        if (qt_key == key) return vk;
    // Punctuation, as the current keyboard layout places it.
    if (key > Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        const SHORT scan = VkKeyScanW(static_cast<WCHAR>(key));
        // The high byte holds the shift state the layout needs for the character. Only a character
        // typed without any modifier is accepted, and the low byte is its virtual key.
        if (scan != -1 && (scan >> 8) == 0) return static_cast<UINT>(scan & 0xff);
    }
    return std::nullopt;
}

class WindowsHotkeys final : public GlobalHotkeys, public QAbstractNativeEventFilter {
public:
    // Requires an application object; the filter stays installed for the object's whole life.
    WindowsHotkeys() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~WindowsHotkeys() override {
        if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
        // Unregisters each id with the same null window it was registered under.
        for (const Hotkey& hotkey : hotkeys_) UnregisterHotKey(nullptr, hotkey.id);
    }

    bool add(QKeyCombination key, std::function<void()> action, QString* error) override {
        const auto fail = [error](const QString& why) {
            if (error) *error = why;
            return false;
        };
        const auto vk = virtual_key_of(key.key());
        const auto modifiers = modifier_bits(key.keyboardModifiers(), {MOD_SHIFT, MOD_CONTROL, MOD_ALT, MOD_WIN});
        if (!vk || !modifiers) return fail(QStringLiteral("this key cannot be a hotkey"));
        // The id is used up even when the registration fails, so ids are never reused.
        const int id = next_id_++;
        // MOD_NOREPEAT: one action per press, however long the key is held.
        if (!RegisterHotKey(nullptr, id, *modifiers | MOD_NOREPEAT, *vk)) {
            const DWORD code = GetLastError();
            if (code == ERROR_HOTKEY_ALREADY_REGISTERED)
                return fail(QStringLiteral("another program holds this key already"));
            return fail(QStringLiteral("Windows refused it (error %1)").arg(code));
        }
        hotkeys_.push_back({id, std::move(action)});
        return true;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "windows_generic_MSG") return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message != WM_HOTKEY || msg->hwnd != nullptr) return false;
        for (const Hotkey& hotkey : hotkeys_) {
            if (static_cast<WPARAM>(hotkey.id) != msg->wParam) continue;
            // Queued on context_, so the action runs on a later turn of the event loop. Returning
            // true keeps the message from going further.
            QMetaObject::invokeMethod(&context_, hotkey.action, Qt::QueuedConnection);
            return true;
        }
        // A hotkey id that is not one of ours is passed on to the toolkit.
        return false;
    }

private:
    struct Hotkey {
        int id;
        std::function<void()> action;
    };
    std::vector<Hotkey> hotkeys_;
    int next_id_ = 1;
    QObject context_;  // actions still queued when this goes are dropped with it
};

}  // namespace

// Never fails here, so the error text is left untouched.
std::unique_ptr<GlobalHotkeys> make_global_hotkeys(QString*) { return std::make_unique<WindowsHotkeys>(); }

}  // namespace zelkora::desktop
