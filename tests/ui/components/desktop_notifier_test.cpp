// Desktop notifications at the end of a long run: sent to a fake notification service on a
// session bus of the test's own (dbus-daemon), and nothing at all when no service runs.
#include "components/desktop_notifier.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMutex>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialog_sinks.h"
#include "main_window.h"
#include "tabs/tab_host.h"
#include "tabs/tab_page.h"
#include "ui/window_fixture.h"

namespace vornadel::testing {

// The notification service as a desktop runs it: records each note. It answers from a thread of
// its own, as a service in another process would, so that a call that waits for its answer
// gets one.
class FakeNotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // The arguments of one Notify call, kept so that a test can compare them afterwards.
  struct Note {
    QString app_name, app_icon, summary, body;
    QVariantMap hints;
    int timeout = 0;
  };
  // The object moves itself to its own running thread, so the D-Bus calls it exports are answered
  // there while the test's thread waits on the program's call. It must be constructed without a
  // parent for moveToThread to succeed.
  explicit FakeNotificationService(QStringList capabilities)
      : capabilities_(std::move(capabilities)) {
    thread_.start();
    moveToThread(&thread_);
  }
  // The thread is stopped and joined here, before thread_ itself is destroyed, because a QThread
  // must not be destroyed while it is still running.
  ~FakeNotificationService() override {
    thread_.quit();
    thread_.wait();
  }
  // Notify appends on the service thread while tests read from the main thread, so the notes are
  // copied out under the lock rather than returned by reference.
  std::vector<Note> Notes() const {
    const QMutexLocker lock(&mutex_);
    return notes_;
  }

 public slots:
  // The returned id is the count of notes so far, so the first note gets 1. replaces_id and
  // actions are ignored.
  uint Notify(const QString& app_name, uint /*replaces_id*/, const QString& app_icon,
              const QString& summary, const QString& body, const QStringList& /*actions*/,
              const QVariantMap& hints, int timeout) {
    const QMutexLocker lock(&mutex_);
    notes_.push_back({app_name, app_icon, summary, body, hints, timeout});
    return static_cast<uint>(notes_.size());
  }
  // The notifier asks for these capabilities; with "body-markup" among them, it escapes the body
  // before sending it.
  QStringList GetCapabilities() { return capabilities_; }

 private:
  const QStringList capabilities_;
  QThread thread_;
  mutable QMutex mutex_;
  std::vector<Note> notes_;
};

namespace {

// A session bus of the test's own: dbus-daemon with the session configuration, stopped at the
// end. The program's connection and the service's are two connections to it.
class PrivateSessionBus {
 public:
  // With --print-address=1, the daemon writes its address as the first line on standard output. If
  // it does not start, or prints nothing within 10 s, address_ stays empty, and both fixtures'
  // SetUp fail on that.
  PrivateSessionBus() {
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                          QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    daemon_.start();
    if (daemon_.waitForStarted(10000) && daemon_.waitForReadyRead(10000)) {
      address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
  }
  // The named connections are dropped first, then the daemon is asked to end and is killed if it
  // has not finished within 5 s.
  ~PrivateSessionBus() {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) daemon_.kill();
    daemon_.waitForFinished(5000);
  }
  const QString& address() const { return address_; }
  // Names are recorded so that the destructor can disconnect them. Qt reuses an open connection of
  // the same name, so a new connection under an old name needs disconnectFromBus first.
  QDBusConnection Connect(const QString& name) {
    names_ << name;
    return QDBusConnection::connectToBus(address_, name);
  }

 private:
  QProcess daemon_;
  QString address_;
  QStringList names_;
};

// The well-known bus name and object path of the freedesktop notification service, where the
// notifier sends its calls.
constexpr const char* kServiceName = "org.freedesktop.Notifications";
constexpr const char* kServicePath = "/org/freedesktop/Notifications";

class DesktopNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.address().isEmpty()) << "dbus-daemon did not start";
    program_ = bus_.Connect(QStringLiteral("program"));
    ASSERT_TRUE(program_.isConnected());
  }
  // Puts a service with these capabilities on the bus.
  FakeNotificationService& StartService(QStringList capabilities = {QStringLiteral("body")}) {
    service_ = std::make_unique<FakeNotificationService>(std::move(capabilities));
    QDBusConnection connection = bus_.Connect(QStringLiteral("service"));
    EXPECT_TRUE(connection.registerObject(QString::fromLatin1(kServicePath), service_.get(),
                                          QDBusConnection::ExportAllSlots));
    EXPECT_TRUE(connection.registerService(QString::fromLatin1(kServiceName)));
    return *service_;
  }
  // Polls while processing events for up to 10 s and returns false if fewer than count notes have
  // arrived by then.
  bool WaitForNotes(size_t count) {
    return QTest::qWaitFor([&] { return service_ && service_->Notes().size() >= count; }, 10000);
  }

  PrivateSessionBus bus_;
  // A connection that is never opened, replaced in SetUp by one to the private bus.
  QDBusConnection program_{QStringLiteral("none")};
  // Declared after bus_, so the service object is destroyed before the bus connections are dropped
  // and the daemon is stopped.
  std::unique_ptr<FakeNotificationService> service_;
};

TEST_F(DesktopNotifierTest, ANoteReachesTheServiceWithTheProgramsNameAndIcon) {
  FakeNotificationService& service = StartService();
  DesktopNotifier notifier(program_);
  EXPECT_TRUE(notifier.Notify(QStringLiteral("Vornadel: 分割"), QStringLiteral("分割しました")));
  ASSERT_TRUE(WaitForNotes(1));
  const std::vector<FakeNotificationService::Note> notes = service.Notes();
  const FakeNotificationService::Note& note = notes[0];
  EXPECT_EQ(note.app_name.toStdString(), "Vornadel");
  EXPECT_EQ(note.app_icon.toStdString(), "vornadel");
  EXPECT_EQ(note.summary.toStdString(), "Vornadel: 分割");
  EXPECT_EQ(note.body.toStdString(), "分割しました");
  EXPECT_EQ(note.hints.value(QStringLiteral("desktop-entry")).toString().toStdString(), "vornadel");
  // A timeout of -1 leaves the expiry to the service's default.
  EXPECT_EQ(note.timeout, -1);
}

TEST_F(DesktopNotifierTest, ABodyIsEscapedOnlyForAServiceThatReadsMarkup) {
  const QString body = QStringLiteral("<b>x</b> & y.avi");
  {
    FakeNotificationService& service = StartService({QStringLiteral("body")});
    DesktopNotifier notifier(program_);
    EXPECT_TRUE(notifier.Notify(QStringLiteral("s"), body));
    ASSERT_TRUE(WaitForNotes(1));
    EXPECT_EQ(service.Notes()[0].body, body);
  }
  // Dropping the first service's connection frees the name. Waiting until the bus no longer
  // reports it lets the second service take the name and makes Connect open a fresh "service"
  // connection.
  QDBusConnection::disconnectFromBus(QStringLiteral("service"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !program_.interface()->isServiceRegistered(QString::fromLatin1(kServiceName)); },
      10000));
  FakeNotificationService& service =
      StartService({QStringLiteral("body"), QStringLiteral("body-markup")});
  DesktopNotifier notifier(program_);
  EXPECT_TRUE(notifier.Notify(QStringLiteral("s"), body));
  ASSERT_TRUE(WaitForNotes(1));
  // Only the service that lists body-markup gets &, < and > as entities, so the text shows
  // literally instead of as markup.
  EXPECT_EQ(service.Notes()[0].body.toStdString(), "&lt;b&gt;x&lt;/b&gt; &amp; y.avi");
}

// With no service on the bus, and with a connection that was never opened, Notify reports failure
// instead of sending anything.
TEST_F(DesktopNotifierTest, NothingIsSentWithoutAServiceOrABus) {
  DesktopNotifier notifier(program_);
  EXPECT_FALSE(notifier.Notify(QStringLiteral("s"), QStringLiteral("b")));
  DesktopNotifier unconnected(QDBusConnection(QStringLiteral("no such connection")));
  EXPECT_FALSE(unconnected.Notify(QStringLiteral("s"), QStringLiteral("b")));
}

// A page in the Split tab's place whose run takes as long as the test says, and may stop at a
// message box.
class RunProbe : public TTabPage {
 public:
  explicit RunProbe(TTabHost& host) : TTabPage(host) {}
  void TabShow() override {}
  // The guard marks an operation on the host for as long as the run lasts. qWait keeps events
  // flowing while time passes, and the box, when one is asked for, is shown before the guard ends.
  void Run(std::chrono::milliseconds duration, const char* box_text) {
    OperationGuard guard(host_);
    QTest::qWait(static_cast<int>(duration.count()));
    if (box_text != nullptr) {
      DialogMessageSink messages(host_.Dialogs());
      ShowInformation(messages, box_text);
    }
  }
};

class RunNotificationTest : public WindowTest {
 protected:
  // The first tab page is deleted and the probe is put in its place, so runs go through the
  // window's own host. With the 300 ms threshold, a 400 ms run counts as long and a 0 ms run does
  // not.
  void SetUp() override {
    ASSERT_FALSE(bus_.address().isEmpty()) << "dbus-daemon did not start";
    OpenWith([this](TTabHost& host) {
      TabPages pages = MakeTabPages(host);
      delete pages.front();
      probe_ = new RunProbe(host);
      pages.front() = probe_;
      return pages;
    });
    window_->SetDesktopNotifier(
        std::make_unique<DesktopNotifier>(bus_.Connect(QStringLiteral("program"))));
    window_->SetNotifyAfter(std::chrono::milliseconds(300));
    service_ = std::make_unique<FakeNotificationService>(QStringList{QStringLiteral("body")});
    QDBusConnection connection = bus_.Connect(QStringLiteral("service"));
    connection.registerObject(QString::fromLatin1(kServicePath), service_.get(),
                              QDBusConnection::ExportAllSlots);
    connection.registerService(QString::fromLatin1(kServiceName));
  }
  // Whether a note arrives within a while (a note that is not sent never does).
  bool NoteArrives() {
    return QTest::qWaitFor([&] { return !service_->Notes().empty(); }, 1500);
  }

  PrivateSessionBus bus_;
  std::unique_ptr<FakeNotificationService> service_;
  RunProbe* probe_ = nullptr;
};

TEST_F(RunNotificationTest, ALongRunThatEndsAtABoxWhileTheWindowIsNotActiveIsAnnounced) {
  // The window is never shown, so no window is active and the long run qualifies for a note.
  ASSERT_EQ(QApplication::activeWindow(), nullptr);  // the window is not shown
  probe_->Run(std::chrono::milliseconds(400), "分割しました");
  ASSERT_TRUE(NoteArrives());
  // One box during the run and the run's end together still yield a single note.
  ASSERT_EQ(service_->Notes().size(), 1u);  // once a run, not again at its end
  EXPECT_EQ(service_->Notes()[0].summary.toStdString(), "Vornadel: 分割");
  EXPECT_EQ(service_->Notes()[0].body.toStdString(), "分割しました");
  // The box was shown as well.
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text, "分割しました");
}

TEST_F(RunNotificationTest, ALongRunWithoutABoxIsAnnouncedAtItsEnd) {
  probe_->Run(std::chrono::milliseconds(400), nullptr);
  ASSERT_TRUE(NoteArrives());
  // With no box during the run, the note's body is the generic end-of-work text.
  EXPECT_EQ(service_->Notes()[0].body.toStdString(), "作業が終わりました");
  EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(RunNotificationTest, AShortRunOrAnActiveWindowIsNotAnnounced) {
  probe_->Run(std::chrono::milliseconds(0), "分割しました");
  EXPECT_FALSE(NoteArrives());
  window_->show();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  probe_->Run(std::chrono::milliseconds(400), "分割しました");
  EXPECT_FALSE(NoteArrives());
  // Both boxes were shown even though neither run produced a note.
  EXPECT_EQ(dialogs_.boxes.size(), 2u);
}

}  // namespace
}  // namespace vornadel::testing

#include "desktop_notifier_test.moc"
