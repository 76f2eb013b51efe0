#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "schedule/editor_logic.h"
#include "ui/spin_field.h"

namespace zelkora::ui {

// The dialog that adds or edits one schedule entry: start, duration, end and
// title. It owns its field values and its pending recomputation (both end with
// the dialog), so several editors may be open side by side without touching
// each other's fields. Saving is the application's: the button and Return
// call `on_save`. Each field is named for a screen reader by the words beside
// it, and Tab goes along the rows as they are drawn.
class EntryEditor : public QWidget {
    Q_OBJECT
public:
    // `scheduler` runs the delayed recomputation. `entry` is the identity of
    // the entry being edited (none: a new entry). The change-detection memory
    // is the editor's own, started from its initial values.
    EntryEditor(std::optional<schedule::EntryId> entry, schedule::EditorFields initial,
                TickScheduler& scheduler, QWidget* parent);
    ~EntryEditor() override;

    bool editing() const { return entry_.has_value(); }
    std::optional<schedule::EntryId> entry_id() const { return entry_; }
    const schedule::EditorMemory& memory() const { return memory_; }
    const schedule::EditorFields& fields() const { return logic_->fields(); }
    // The clamped values, or nothing when a time field is not a whole number.
    std::optional<schedule::EditorValues> values() const { return logic_->values(); }
    bool recompute_pending() const { return logic_->recompute_pending(); }

    SpinField* field(schedule::EditorField f) const { return spins_[static_cast<int>(f)]; }
    // The words a screen reader reads a field by ("开始时间 时").
    static QString field_name(schedule::EditorField f);
    // The first field, in Tab order, whose text is not a whole number (what
    // keeps a save from being taken); nothing when all are.
    std::optional<schedule::EditorField> first_unreadable_field() const;
    // Gives a field the focus, its text selected for typing over.
    void focus_field(schedule::EditorField f);
    QLineEdit* title_entry() const { return title_entry_; }
    QPushButton* save_button() const { return save_button_; }

    // Runs the save (the button and Return).
    std::function<void()> on_save;
    void save();

    static constexpr int kWidth = 550;
    static constexpr int kHeight = 130;

private:
    void show_fields(const schedule::EditorFields& fields);

    std::optional<schedule::EntryId> entry_;
    schedule::EditorMemory memory_;
    std::unique_ptr<schedule::EntryEditorLogic> logic_;
    std::array<SpinField*, schedule::kEditorFieldCount> spins_{};
    QLineEdit* title_entry_ = nullptr;
    QPushButton* save_button_ = nullptr;
};

}  // namespace zelkora::ui
