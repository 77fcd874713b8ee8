// Pelivo Zastępstwa: start-up. Claims the port on the loopback interface and serves the
// workspace, or hands over to an earlier start that already serves it.
#include "front_guard.hpp"
#include "http_server.hpp"
#include "instance_probe.hpp"
#include "platform/browser.hpp"
#include "platform/data_directory.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "startup_config.hpp"
#include "state_handler.hpp"

#include <boost/asio/io_context.hpp>

#include <cstdlib>

int main()
{
  using namespace pelivo;
  prepareProcess();

  const auto dataDir = dataDirectory();
  createDataDirectory(dataDir);

  const std::string portSetting = environmentValue("PELIVO_PORT");
  auto portText = portTextFrom(portSetting.c_str());
  // A rejected setting makes the program tell the console and exit with status 0 rather than
  // choose another port.
  if (!portText) {
    tellConsole("Pelivo Zastępstwa: PELIVO_PORT musi być numerem portu (same cyfry, bez zera na początku), a jest \""
                + portSetting + "\". Program kończy pracę.");
    return 0;
  }
  const Addresses addresses = addressesFor(*portText);

  net::io_context ioc{1};
  tcp::acceptor acceptor{ioc};
  if (std::string failure = listenOn(acceptor, *portText); !failure.empty()) {
    // The accepted digits are read again only to range-check them, since the probe takes a 16-bit
    // port.
    auto port = std::strtoul(portText->c_str(), nullptr, 10);
    if (port <= 65535 && earlierInstanceAnswers(addresses.listen, static_cast<unsigned short>(port))) {
      // Another instance answered, so this start only opens its address and ends.
      open(addresses.base);
      return 0;
    }
    // Nothing answered, so the bind failure goes to blad.txt in the data directory, not durably,
    // and the process ends.
    writeWholeFile(dataDir / "blad.txt", failure, false);
    return 0;
  }

  DataStore store;
  store.directory = dataDir;
  RouteTable routes(store);
  HttpServer server(acceptor, routes, addresses.listen);
  server.start();
  // The browser opens from another thread after a delay, while ioc.run below serves on this one.
  openLater(addresses.base);
  tellConsole("Pelivo Zastępstwa działa pod adresem " + addresses.base);
  ioc.run();
  return 0;
}
