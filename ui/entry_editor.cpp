/*
 * Builds the entry editor window: three centred rows of spin fields, captions, the title line and
 * the save button, in a 550 by 130 window centred on a screen. The EntryEditorLogic it creates
 * holds the field texts, and the widgets only show them and pass edits on. A SpinField's edited
 * text, with full-width digits turned into ASCII, goes to logic_->set_field, and the fields the
 * logic rewrites come back through show_fields. The signal connections are made after the fields
 * are filled, so the initial fill reaches the logic as no edit.
 */
#include "ui/entry_editor.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "schedule/number_text.h"
#include "schedule/time_text.h"

namespace zelkora::ui {

namespace {

using schedule::EditorField;

QFont helvetica(int size) { return QFont(QStringLiteral("Helvetica"), size); }

QLabel* label(const char* text, int size, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setFont(helvetica(size));
    return l;
}

// A label in front of a field: 5 px on both sides.
QLabel* caption(const char* text, QWidget* parent) {
    QLabel* l = label(text, 12, parent);
    l->setContentsMargins(5, 0, 5, 0);
    return l;
}

// The fields in the order Tab goes through them: along row 1, then row 2.
constexpr EditorField kTabOrder[] = {
    EditorField::StartHour,       EditorField::StartMinute, EditorField::StartSecond,
    EditorField::DurationMinutes, EditorField::DurationSeconds, EditorField::EndHour,
    EditorField::EndMinute,       EditorField::EndSecond,
};

// Each row begins with a stretch, and its builder adds a matching stretch after the last widget,
// so the widgets sit centred with no spacing between them. The gaps come from the captions'
// margins and the spaces in the label texts.
QHBoxLayout* centred_row() {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(1);
    return row;
}

}  // namespace

EntryEditor::EntryEditor(std::optional<schedule::EntryId> entry, schedule::EditorFields initial,
                         TickScheduler& scheduler, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), entry_(entry),
      memory_(schedule::initial_memory(initial)) {
    const bool editing = entry_.has_value();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(editing ? "编辑计划时间" : "添加计划时间"));
    resize(kWidth, kHeight);
    // Centres the window on the parent's screen, or on the primary screen when there is no parent.
    // On a 1920 by 1080 screen, x = 960 − 275 = 685 and y = 540 − 65 = 475. With no screen at all,
    // the window keeps its default position.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QSize s = screen->geometry().size();
        move(static_cast<int>(s.width() / 2.0 - kWidth / 2.0),
             static_cast<int>(s.height() / 2.0 - kHeight / 2.0));
    }

    // initial is moved into the logic here, so the code below reads the starting values through
    // logic_->fields(). logic_ is declared after memory_, so it is destroyed first.
    logic_ = std::make_unique<schedule::EntryEditorLogic>(scheduler, memory_, std::move(initial));

    // Each spin field takes its range from editor_field_range and is stored at its field's index,
    // so spins_[i] always belongs to EditorField i. The width is in characters: 3 for most fields,
    // 5 for the duration's minutes.
    const auto make_spin = [this](EditorField f, int width_chars) {
        const schedule::FieldRange range = schedule::editor_field_range(f);
        auto* spin = new SpinField(range.min, range.max, width_chars, this);
        spins_[static_cast<int>(f)] = spin;
        return spin;
    };

    auto* row1 = centred_row();
    row1->addWidget(caption("开始时间:", this));
    row1->addWidget(make_spin(EditorField::StartHour, 3));
    row1->addWidget(label(":", 14, this));
    row1->addWidget(make_spin(EditorField::StartMinute, 3));
    row1->addWidget(label(":", 14, this));
    row1->addWidget(make_spin(EditorField::StartSecond, 3));
    row1->addWidget(caption("  时长:", this));
    row1->addWidget(make_spin(EditorField::DurationMinutes, 5));
    row1->addWidget(label(" 分 ", 14, this));
    row1->addWidget(make_spin(EditorField::DurationSeconds, 3));
    row1->addWidget(label("  秒 ", 14, this));
    row1->addStretch(1);

    title_entry_ = new QLineEdit(this);
    title_entry_->setFont(helvetica(12));
    // At least 22 zero-widths of the title font, so the title keeps room for about 22 digits when
    // the row is tight.
    title_entry_->setMinimumWidth(QFontMetrics(title_entry_->font()).horizontalAdvance(QLatin1Char('0')) * 22);
    title_entry_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* row2 = centred_row();
    row2->addWidget(caption("截止时间:", this));
    row2->addWidget(make_spin(EditorField::EndHour, 3));
    row2->addWidget(label(":", 14, this));
    row2->addWidget(make_spin(EditorField::EndMinute, 3));
    row2->addWidget(label(":", 14, this));
    row2->addWidget(make_spin(EditorField::EndSecond, 3));
    row2->addWidget(caption("  主题:", this));
    row2->addWidget(title_entry_, 1);
    row2->addStretch(1);

    save_button_ = new QPushButton(QString::fromUtf8(editing ? "保存" : "添加"), this);
    save_button_->setFont(helvetica(12));
    // Ten zero-widths plus 16 pixels: one fixed width whether the button reads "保存" or "添加".
    save_button_->setFixedWidth(QFontMetrics(save_button_->font()).horizontalAdvance(QLatin1Char('0')) * 10 + 16);
    auto* row3 = centred_row();
    row3->addWidget(save_button_);
    row3->addStretch(1);

    // The gaps between the rows give way first when 130 px is tight.
    const auto gap = [](int px) { return new QSpacerItem(0, px, QSizePolicy::Minimum, QSizePolicy::Preferred); };
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(5, 0, 5, 0);
    rows->setSpacing(0);
    rows->addSpacerItem(gap(5));
    rows->addLayout(row1);
    rows->addSpacerItem(gap(10));  // 5 below row 1, 5 above row 2
    rows->addLayout(row2);
    rows->addSpacerItem(gap(15));  // 5 below row 2, 10 above row 3
    rows->addLayout(row3);
    rows->addSpacerItem(gap(10));

    // Named by the words beside them; Tab goes along row 1, then row 2.
    QWidget* previous = nullptr;
    // setTabOrder chains each field after the one before it; the first has no predecessor.
    // previous ends at EndSecond, from which the chain goes on to the title and then the button.
    for (const EditorField f : kTabOrder) {
        QLineEdit* edit = field(f)->line_edit();
        edit->setAccessibleName(field_name(f));
        if (previous) setTabOrder(previous, edit);
        previous = edit;
    }
    title_entry_->setAccessibleName(QString::fromUtf8("主题"));
    setTabOrder(previous, title_entry_);
    setTabOrder(title_entry_, save_button_);

    // The spins are filled from the logic's copy, because initial was moved away above.
    show_fields(logic_->fields());
    title_entry_->setText(QString::fromStdString(logic_->fields().title));

    connect(save_button_, &QPushButton::clicked, this, [this] { save(); });

    // The triggers last, so that filling the fields arms nothing. The
    // recomputation's own writes are shown without going back through
    // set_field, so they do not arm another round.
    logic_->on_fields_rewritten([this](const schedule::EditorFields& f) { show_fields(f); });
    // The loop index is both the spins_ slot and the EditorField, as make_spin stored them.
    for (int i = 0; i < schedule::kEditorFieldCount; ++i) {
        const auto f = static_cast<EditorField>(i);
        // Digits an input method typed full width count as their ASCII forms.
        connect(spins_[i], &SpinField::edited, this, [this, f](const QString& text) {
            if (logic_) logic_->set_field(f, schedule::ascii_number_text(text).toStdString());
        });
        connect(spins_[i], &SpinField::touched, this, [this] {
            if (logic_) logic_->touch();
        });
    }
    // textChanged reports every change of the title, including later setText calls, so each one
    // reaches the logic.
    connect(title_entry_, &QLineEdit::textChanged, this,
            [this](const QString& text) {
                if (logic_) logic_->set_title(text.toStdString());
            });
}

// The logic (and its pending recomputation) goes with the dialog.
EntryEditor::~EntryEditor() = default;

// Writes all kEditorFieldCount texts into the matching spin fields in index order; the title is
// left alone.
void EntryEditor::show_fields(const schedule::EditorFields& fields) {
    for (int i = 0; i < schedule::kEditorFieldCount; ++i)
        spins_[i]->set_text(QString::fromStdString(fields.values[i]));
}

void EntryEditor::save() {
    // Without on_save set, the button and Return do nothing.
    if (on_save) on_save();
}

// Only the eight time fields have names; any other value gives an empty string.
QString EntryEditor::field_name(EditorField f) {
    switch (f) {
        case EditorField::StartHour: return QString::fromUtf8("开始时间 时");
        case EditorField::StartMinute: return QString::fromUtf8("开始时间 分");
        case EditorField::StartSecond: return QString::fromUtf8("开始时间 秒");
        case EditorField::DurationMinutes: return QString::fromUtf8("时长 分");
        case EditorField::DurationSeconds: return QString::fromUtf8("时长 秒");
        case EditorField::EndHour: return QString::fromUtf8("截止时间 时");
        case EditorField::EndMinute: return QString::fromUtf8("截止时间 分");
        case EditorField::EndSecond: return QString::fromUtf8("截止时间 秒");
    }
    return {};
}

// Fields are checked in Tab order, so when both the start hour and the end second are unreadable,
// the start hour is returned. The texts checked are those held by the logic, not the widgets.
std::optional<EditorField> EntryEditor::first_unreadable_field() const {
    for (const EditorField f : kTabOrder)
        if (!schedule::parse_whole_number(fields()[f])) return f;
    return std::nullopt;
}

void EntryEditor::focus_field(EditorField f) {
    QLineEdit* edit = field(f)->line_edit();
    edit->setFocus(Qt::OtherFocusReason);
    // Selecting after focusing makes the next keystroke replace the whole text.
    edit->selectAll();
}

}  // namespace zelkora::ui
