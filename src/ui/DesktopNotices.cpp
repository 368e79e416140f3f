#include "ui/DesktopNotices.h"

#include "RoruvVersion.h"
#include "common/Exception.h"
#include "ui/FormView.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>

#include <fmt/format.h>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString OpenAction = QStringLiteral("open");
// A click on the notice itself, where the service offers it.
const QString DefaultAction = QStringLiteral("default");
// A service that does not answer in this time is taken as absent; the program goes on.
constexpr int CallTimeout = 5000;

} // namespace

TDesktopNotices::TDesktopNotices(QObject* AParent) : QObject(AParent) {
    QDBusConnection Bus = QDBusConnection::sessionBus();
    if (!Bus.isConnected())
        return;
    Bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                SLOT(ActionInvoked(uint, QString)));
    Bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                SLOT(NotificationClosed(uint, uint)));
    auto* Watcher =
        new QDBusServiceWatcher(Service, Bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(Watcher, &QDBusServiceWatcher::serviceRegistered, this,
            &TDesktopNotices::ServiceAppeared);
}

bool TDesktopNotices::Available() const {
    QDBusConnection Bus = QDBusConnection::sessionBus();
    if (!Bus.isConnected() || Bus.interface() == nullptr)
        return false;
    if (Bus.interface()->isServiceRegistered(Service))
        return true;
    const QDBusReply<QStringList> Activatable = Bus.interface()->activatableServiceNames();
    return Activatable.isValid() && Activatable.value().contains(Service);
}

bool TDesktopNotices::ReadsMarkup() const {
    const QDBusMessage Call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetCapabilities"));
    const QDBusMessage Reply = QDBusConnection::sessionBus().call(Call, QDBus::Block, CallTimeout);
    return Reply.type() == QDBusMessage::ReplyMessage && !Reply.arguments().isEmpty() &&
           Reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
}

void TDesktopNotices::Show(const QString& ASummary, const QString& ABody,
                           const std::optional<TSolarDateRec>& ADay) {
    // A service that reads the body as markup would take a family's "&" or "<" for it.
    const QString Body = ReadsMarkup() ? ABody.toHtmlEscaped() : ABody;
    QDBusMessage Call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    QStringList Actions;
    if (ADay)
        Actions << OpenAction << QString::fromUtf8("열기");
    QVariantMap Hints;
    // The desktop files the notice under the program's own entry and icon.
    Hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(RORUV_APP_ID));
    Call << QString::fromUtf8(ApplicationTitle) << uint{0} << QStringLiteral(RORUV_APP_ID)
         << ASummary << Body << Actions << Hints << -1;
    const QDBusMessage Reply = QDBusConnection::sessionBus().call(Call, QDBus::Block, CallTimeout);
    if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().isEmpty())
        throw Exception(
            fmt::format("알림을 보내지 못했습니다: {0}", Reply.errorMessage().isEmpty()
                                                             ? Reply.errorName().toStdString()
                                                             : Reply.errorMessage().toStdString()));
    if (ADay)
        FDays[Reply.arguments().constFirst().toUInt()] = *ADay;
}

void TDesktopNotices::ActionInvoked(uint AId, const QString& AAction) {
    const auto Found = FDays.find(AId);
    if (Found != FDays.end() && (AAction == OpenAction || AAction == DefaultAction))
        emit OpenDayRequested(Found->second);
}

void TDesktopNotices::NotificationClosed(uint AId, uint) {
    FDays.erase(AId);
}
