#include "settings.h"
#include "settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <memory>

namespace kelvo {
namespace {

// The current user's own file only: no system-wide file (/etc/xdg) stands in for a missing
// value.
std::unique_ptr<QSettings> OpenSettings() {
    auto settings =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                    QStringLiteral("_KV-Tools"), QStringLiteral("KelvoM"));
    settings->setFallbacksEnabled(false);
    return settings;
}

// The settings exist after the first start, before anything was saved. Failing here only
// means that nothing can be read.
void CreateIfMissing(const QSettings& settings) {
    const QFileInfo file(settings.fileName());
    if (file.exists()) return;
    QDir().mkpath(file.absolutePath());
    QFile(file.absoluteFilePath()).open(QIODevice::WriteOnly);
}

}  // namespace

QString ReadSettingText(const QString& name) {
    const auto settings = OpenSettings();
    CreateIfMissing(*settings);
    const QVariant value = settings->value(name);
    if (!value.isValid()) return {};
    if (value.typeId() != QMetaType::QString) {
        throw SettingsError(SettingsMessage("Invalid data type", name));
    }
    QString text = value.toString();
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    return text;
}

void WriteSettingText(const QString& name, const QString& text) {
    const auto settings = OpenSettings();
    settings->setValue(name, text);
    settings->sync();
    // A format error met while re-reading the file does not stop the write; only a write that
    // did not reach the store counts. Such an error sticks in status() and would hide a failed
    // write, hence the question whether the store can be written at all.
    if (!settings->isWritable() || settings->status() == QSettings::AccessError) {
        throw SettingsError(SettingsMessage("Failed to set data", name));
    }
}

}  // namespace kelvo
