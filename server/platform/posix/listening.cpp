#include "platform/listening.hpp"

namespace pelivo {

// SO_REUSEADDR on Linux only lets a new socket bind over connections still winding down; a
// listening socket still refuses every other bind.
void claimAddressExclusively(boost::asio::ip::tcp::acceptor& acceptor, boost::system::error_code& ec)
{
  acceptor.set_option(boost::asio::socket_base::reuse_address(true), ec);
}

}  // namespace pelivo
