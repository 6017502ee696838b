#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

namespace kelvo {
namespace {

const QString kPortValue = QStringLiteral("Port");

QSettings OpenSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("_KV-Tools"),
                     QStringLiteral("KelvoM"));
}

// Reading settings on Windows opens the registry key with create-or-open, so the key exists
// after the first start; a settings file is made the same way. Failing here only means that
// nothing can be read.
void CreateIfMissing([[maybe_unused]] const QSettings& settings) {
#ifndef Q_OS_WIN
    const QFileInfo file(settings.fileName());
    if (file.exists()) return;
    QDir().mkpath(file.absolutePath());
    QFile(file.absoluteFilePath()).open(QIODevice::WriteOnly);
#endif
}

QString ValueMessage(const char* what) {
    return QStringLiteral("%1 for '%2'").arg(QLatin1String(what), kPortValue);
}

}  // namespace

QString ReadPortSetting() {
    QSettings settings = OpenSettings();
    CreateIfMissing(settings);
    const QVariant value = settings.value(kPortValue);
    if (!value.isValid()) return {};
    if (value.typeId() != QMetaType::QString) {
        throw SettingsError(ValueMessage("Invalid data type").toStdString());
    }
    QString text = value.toString();
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    return text;
}

void WritePortSetting(const QString& port_name) {
    QSettings settings = OpenSettings();
    settings.setValue(kPortValue, port_name);
    settings.sync();
    // A format error met while re-reading the file does not stop the write; only a write that
    // did not reach the store counts. Such an error sticks in status() and would hide a failed
    // write, hence the question whether the store can be written at all.
    if (!settings.isWritable() || settings.status() == QSettings::AccessError) {
        throw SettingsError(ValueMessage("Failed to set data").toStdString());
    }
}

}  // namespace kelvo
