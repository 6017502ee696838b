#include "progress_box.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kelvo {
namespace {
// How long the work runs before the box comes up.
constexpr int kShowAfterMs = 300;
}  // namespace

ProgressBox::ProgressBox(const QString& text, const QString& cancel, int maximum, QWidget* parent)
    : QDialog(parent), bar_(new QProgressBar(this)) {
    setWindowModality(Qt::WindowModal);
    bar_->setRange(0, maximum);
    auto* button = new QPushButton(cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text, this));
    layout->addWidget(bar_);
    layout->addWidget(button, 0, Qt::AlignRight);
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, &ProgressBox::Canceled);
    // Gone with the box when the work ended sooner.
    QTimer::singleShot(kShowAfterMs, this, [this] { show(); });
}

void ProgressBox::SetValue(int value) {
    bar_->setValue(value);
}

}  // namespace kelvo
