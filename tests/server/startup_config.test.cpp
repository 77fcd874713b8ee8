/*
 * Checks how the port setting becomes a port. Unset or empty gives 48743, and only plain decimal
 * digits without a leading zero are accepted. The chosen text then forms the listen address and
 * base URL on 127.0.0.1.
 */
#include "startup_config.hpp"

#include <gtest/gtest.h>

namespace pelivo {
namespace {

TEST(PortText, AcceptsDigitsOnly)
{
  struct Case {
    const char* value;  // nullptr: unset
    const char* port;   // nullptr: the program ends at once
  } cases[] = {
      {nullptr, "48743"}, {"", "48743"},      {"8080", "8080"},  {"99999", "99999"},
      {" 8080", nullptr}, {"80a", nullptr},   {"+80", nullptr}, {"-1", nullptr},
      {"８０", nullptr},   {"0", nullptr},     {"080", nullptr},  {"8080\n", nullptr},
  };
  for (const auto& c : cases) {
    auto port = portTextFrom(c.value);
    EXPECT_EQ(port.has_value(), c.port != nullptr) << (c.value ? c.value : "(unset)");
    if (port && c.port) EXPECT_EQ(*port, c.port);
  }
}

TEST(PortText, FormsTheAddresses)
{
  auto addresses = addressesFor("8080");
  EXPECT_EQ(addresses.listen, "127.0.0.1:8080");
  EXPECT_EQ(addresses.base, "http://127.0.0.1:8080");
}

}  // namespace
}  // namespace pelivo
