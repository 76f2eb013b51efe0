/*
 * Builds mirror windows for the counted time and a registry that owns them. Each refresh of a
 * SyncWindow reads the seconds through its callback and formats them as a countdown. It then
 * re-arms a single-shot timer, so refreshes chain every kRefreshMs once refresh has been called
 * the first time. The font is refit only when the text length changes or the window is resized.
 * SyncWindows holds guarded pointers, so windows that close (and are deleted on close) drop out,
 * and on destruction it deletes the windows still open.
 */
#include "ui/sync_window.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "timer/time_format.h"

namespace zelkora::ui {

QString sync_time_text(std::int64_t seconds) {
    return QString::fromStdString(display_text(seconds, /*counting_up=*/false));
}

SyncWindow::SyncWindow(std::function<std::int64_t()> seconds, QWidget* parent)
    : QWidget(parent, Qt::Window), seconds_(std::move(seconds)), label_(new QLabel(this)) {
    // Closing deletes the window, which stops its member timer. Any QPointer to the window in
    // SyncWindows becomes null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("同步计时"));
    resize(320, 120);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(QStringLiteral("#f0f4f8")));
    setPalette(pal);

    QFont font(QStringLiteral("Arial Rounded MT Bold"));
    font.setPointSize(kFontPointSize);
    font.setBold(true);
    label_->setFont(font);
    label_->setAlignment(Qt::AlignCenter);
    // The digits never push the window wider or taller; the font steps down instead.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    label_->setMinimumSize(0, 0);
    label_->setStyleSheet(QStringLiteral("QLabel { color: #34495e; background-color: #f0f4f8; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(label_);

    // Single-shot and re-armed at the end of refresh, so ticks never pile up. Nothing ticks until
    // the first refresh call.
    refresh_timer_.setSingleShot(true);
    refresh_timer_.setTimerType(Qt::PreciseTimer);
    refresh_timer_.setInterval(kRefreshMs);
    connect(&refresh_timer_, &QTimer::timeout, this, &SyncWindow::refresh);
}

void SyncWindow::refresh() {
    // With no callback set, the window shows 0.
    const QString text = sync_time_text(seconds_ ? seconds_() : 0);
    // The font is refit only when the character count changes. For example, 10:00 to 09:59 keeps
    // the font, while 1:00:00 to 59:59 refits it.
    if (text.size() != label_->text().size()) fit_font(text);
    label_->setText(text);
    refresh_timer_.start();
}

void SyncWindow::fit_font(const QString& text) {
    const QSize room = size() - QSize(40, 40);  // inside the 20 px margins
    QFont font = label_->font();
    int size = kFontPointSize;
    // Tries sizes from kFontPointSize downward and keeps the first whose width and tight height
    // fit. It stops at 6 even if that size still does not fit.
    for (; size > 6; --size) {
        font.setPointSize(size);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(text) <= room.width() &&
            metrics.tightBoundingRect(text).height() <= room.height())
            break;
    }
    font.setPointSize(size);
    label_->setFont(font);
}

void SyncWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Before the first refresh the label is empty, so there is nothing to fit.
    if (!label_->text().isEmpty()) fit_font(label_->text());
}

void SyncWindow::mousePressEvent(QMouseEvent* event) {
    // A right press is consumed only when a handler is set; otherwise it goes to normal handling.
    if (event->button() == Qt::RightButton && on_context_menu) {
        on_context_menu(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

SyncWindows::~SyncWindows() {
    // data() is null for windows already closed, and deleting null does nothing.
    for (auto& window : windows_) delete window.data();
}

void SyncWindows::add(SyncWindow* window) {
    // Pruning closed windows on each add keeps the list from growing with dead entries.
    std::erase_if(windows_, [](const QPointer<SyncWindow>& w) { return w.isNull(); });
    windows_.emplace_back(window);
}

std::vector<SyncWindow*> SyncWindows::open() const {
    std::vector<SyncWindow*> result;
    for (const auto& window : windows_)
        if (window) result.push_back(window.data());
    return result;
}

}  // namespace zelkora::ui
