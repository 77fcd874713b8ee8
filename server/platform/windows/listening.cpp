#include "platform/listening.hpp"

#include <winsock2.h>

namespace pelivo {

// SO_REUSEADDR on Windows would let a second program bind the very port this one listens on.
void claimAddressExclusively(boost::asio::ip::tcp::acceptor& acceptor, boost::system::error_code& ec)
{
  using exclusiveAddressUse = boost::asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  acceptor.set_option(exclusiveAddressUse(true), ec);
}

}  // namespace pelivo
