// Claiming the listening address for this process alone.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

namespace pelivo {

// Set on an open, unbound acceptor. A second program must never be able to bind the same
// address while this one listens: that is what makes one instance per port. On Linux a restart
// may still bind at once over connections of an ended instance; on Windows the address is
// claimed exclusively, since there sharing it would let anyone bind it too.
void claimAddressExclusively(boost::asio::ip::tcp::acceptor& acceptor, boost::system::error_code& ec);

}  // namespace pelivo
