/*
 * Gives a test process its own D-Bus session bus and a script runner on it whose answers come from
 * a C++ function. TSessionBus comes first: it forks dbus-daemon, reads the address it prints and
 * exports that address so that GIO connects there. TPacRunnerStandIn then opens a separate
 * connection to the same address, claims the runner's name and serves lookups on its own thread
 * and main context, so a test thread blocked in a lookup can still be answered. The recorded
 * lookups are shared with the test thread under a mutex.
 */
#pragma once

#include <gio/gio.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "net/loopback_proxy.h"

namespace mi::test {

// A private D-Bus session bus for one test process, so that GIO's desktop
// proxy resolver can start its configuration-script runner (glib-pacrunner)
// on it. Stopping the bus ends the runner it started.
class TSessionBus {
 public:
  TSessionBus() {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("no pipe for dbus-daemon");
    pid_ = ::fork();
    // The child turns the pipe's write end into its standard output, where --print-address=1 makes
    // the daemon write. If the exec fails, _exit leaves without running the exit handlers copied
    // from the parent.
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // The read blocks until the daemon prints its address line. The parent has to close its own
    // write end first: only then does a child that dies early give end of file, which leaves the
    // address empty instead of hanging here.
    std::string address;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') address += c;
    ::close(out[0]);
    if (pid_ < 0 || address.empty()) {
      // The destructor does not run for a constructor that throws, so the child is ended by hand
      // here and below.
      Stop();
      throw std::runtime_error("dbus-daemon did not start");
    }
    address_ = address;
    // Set before g_bus_get_sync, because GIO takes the address from the environment when it makes
    // the shared session connection.
    env_ = std::make_unique<TScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address);
    // The process must outlive its bus: GIO would end it when the bus goes.
    GError* error = nullptr;
    connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!connection_) {
      // The text is copied before g_clear_error frees it.
      const std::string why = error ? error->message : "no connection";
      g_clear_error(&error);
      Stop();
      throw std::runtime_error("session bus: " + why);
    }
    g_dbus_connection_set_exit_on_close(connection_, FALSE);
  }
  ~TSessionBus() { Stop(); }
  const std::string& Address() const { return address_; }
  TSessionBus(const TSessionBus&) = delete;
  TSessionBus& operator=(const TSessionBus&) = delete;

 private:
  // May run after a partly finished constructor, so each resource is tested first and its member
  // reset afterwards.
  void Stop() {
    // A failed fork leaves -1 here, and kill with -1 would signal every process this user may
    // signal. waitpid reaps the child so that no zombie remains.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (connection_) g_object_unref(connection_);
    connection_ = nullptr;
  }

  pid_t pid_ = -1;
  std::string address_;
  std::unique_ptr<TScopedEnv> env_;
  GDBusConnection* connection_ = nullptr;
};

// Stands in for the configuration-script runner that GIO's desktop resolver
// asks over the session bus (org.gtk.GLib.PACRunner): Debian's libproxy runs
// no script without a plugin this machine lacks. It records the address
// each lookup was given and answers with decide(address); an empty answer is
// never sent, as from a script that loops.
class TPacRunnerStandIn {
 public:
  using TDecide = std::function<std::vector<std::string>(const std::string& address)>;

  TPacRunnerStandIn(const TSessionBus& bus, TDecide decide) : decide_(std::move(decide)) {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    std::promise<std::string> registered;
    // GLib delivers method calls to the main context that is the thread default when the object is
    // registered, so Register has to run on this thread after the push. The captures by reference
    // hold because the constructor waits for the result.
    thread_ = std::thread([&] {
      g_main_context_push_thread_default(context_);
      const std::string failure = Register(bus.Address());
      registered.set_value(failure);
      if (failure.empty()) g_main_loop_run(loop_);
      g_main_context_pop_thread_default(context_);
    });
    // Once this returns without a failure, registration is done and lookups can be made.
    const std::string failure = registered.get_future().get();
    if (!failure.empty()) {
      // Destroying a joinable std::thread ends the process, so the thread is joined before the
      // throw.
      thread_.join();
      throw std::runtime_error("stand-in script runner: " + failure);
    }
  }
  ~TPacRunnerStandIn() {
    g_main_loop_quit(loop_);
    thread_.join();
    // Read without a lock: OnCall fills the list on the loop thread, which has been joined by now.
    for (GDBusMethodInvocation* held : held_) g_object_unref(held);
    if (connection_) {
      // The connection belongs to this object alone, so it can be closed without cutting off other
      // users of the bus.
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }
  TPacRunnerStandIn(const TPacRunnerStandIn&) = delete;
  TPacRunnerStandIn& operator=(const TPacRunnerStandIn&) = delete;

  // Returns a copy, since the loop thread may append while the caller looks at the result.
  std::vector<std::string> Lookups() const {
    std::lock_guard lock(mutex_);
    return lookups_;
  }

 private:
  // Returns an empty string on success, otherwise GLib's message. The steps hang on one error
  // pointer: a failed connection, XML parse or registration leaves it set, and the later steps are
  // skipped.
  std::string Register(const std::string& address) {
    GError* error = nullptr;
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    GDBusNodeInfo* node = connection_ ? g_dbus_node_info_new_for_xml(kInterface, &error) : nullptr;
    if (node) {
      static const GDBusInterfaceVTable vtable = {&TPacRunnerStandIn::OnCall, nullptr, nullptr, {}};
      g_dbus_connection_register_object(connection_, "/org/gtk/GLib/PACRunner", node->interfaces[0], &vtable,
                                        this, nullptr, &error);
      // The registration holds its own reference to the interface description, so the node can go.
      g_dbus_node_info_unref(node);
    }
    // The name is requested after the object is registered, so a call sent to the name finds the
    // object in place.
    GVariant* owned = error ? nullptr
                            : g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "RequestName",
                                                          g_variant_new("(su)", "org.gtk.GLib.PACRunner", 4u),
                                                          nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (owned) g_variant_unref(owned);
    std::string failure = error ? error->message : "";
    g_clear_error(&error);
    return failure;
  }

  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                     GDBusMethodInvocation* invocation, gpointer self) {
    auto* runner = static_cast<TPacRunnerStandIn*>(self);
    const gchar* pacUrl = nullptr;
    const gchar* lookupUrl = nullptr;
    // The & formats borrow the strings from parameters, so the address is copied before it is
    // stored.
    g_variant_get(parameters, "(&s&s)", &pacUrl, &lookupUrl);
    const std::string address = lookupUrl;
    {
      // The lock covers the append only; decide_ runs without it and may call Lookups itself.
      std::lock_guard lock(runner->mutex_);
      runner->lookups_.push_back(address);
    }
    const std::vector<std::string> proxies = runner->decide_(address);
    if (proxies.empty()) {
      // The reference keeps the unanswered call alive until the destructor drops it, and the
      // caller goes on waiting.
      runner->held_.push_back(G_DBUS_METHOD_INVOCATION(g_object_ref(invocation)));
      return;
    }
    std::vector<const gchar*> list;
    for (const auto& proxy : proxies) list.push_back(proxy.c_str());
    // The ^as format needs a null-terminated array, so one proxy gives two entries. g_variant_new
    // copies the strings, so the pointers into proxies need to last only for the call.
    list.push_back(nullptr);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", const_cast<gchar**>(list.data())));
  }

  // Two strings in and an array of strings out; OnCall's formats (&s&s) and (^as) have to match
  // this.
  static constexpr const char* kInterface =
      "<node><interface name='org.gtk.GLib.PACRunner'><method name='Lookup'>"
      "<arg type='s' name='pac_url' direction='in'/><arg type='s' name='lookup_url' direction='in'/>"
      "<arg type='as' name='proxies' direction='out'/></method></interface></node>";

  TDecide decide_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::thread thread_;
  // Guards lookups_ alone; mutable so that the const Lookups can lock it.
  mutable std::mutex mutex_;
  std::vector<std::string> lookups_;
  std::vector<GDBusMethodInvocation*> held_;  // never answered
};

}  // namespace mi::test
