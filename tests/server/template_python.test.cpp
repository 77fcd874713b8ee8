// The duty template as a reader that is not ours sees it: python-docx opens the package.
#include "duty_template.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace pelivo {
namespace {

// The Debian package installs into the system interpreter, whatever python3 comes first in PATH.
constexpr const char* python = "/usr/bin/python3";

std::string commandOutput(const std::string& command)
{
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  pclose(pipe);
  return output;
}

TEST(DutyTemplateWithPythonDocx, OpensWithFiveTablesOfTheRightShape)
{
  char path[] = "/tmp/pelivo-template-XXXXXX.docx";
  const int fd = mkstemps(path, 5);
  ASSERT_GE(fd, 0);
  close(fd);
  const DutyTemplate built = dutyTemplate(4);
  ASSERT_EQ(built.error, "");
  std::ofstream(path, std::ios::binary) << built.docx;

  const std::string script =
      "import docx, sys\n"
      "d = docx.Document(sys.argv[1])\n"
      "print(len(d.tables))\n"
      "for t in d.tables:\n"
      "    print(len(t.rows), len(t.columns), t.cell(0, 0).text, t.cell(0, 4).text, t.cell(8, 0).text)\n"
      "print(d.paragraphs[0].text)\n"
      "print(d.sections[0].page_width, int(d.sections[0].orientation))\n";
  const std::string output =
      commandOutput(std::string(python) + " -c '" + script + "' " + path + " 2>&1");
  std::remove(path);

  std::string expected = "5\n";
  for (int i = 0; i < 5; ++i) expected += "9 5 Godziny Miejsce 4 — wpisz nazwę i sale HH:MM–HH:MM\n";
  expected += "Pusty szablon grafiku dyżurów\n";
  expected += "10692130 1\n";  // A4 width in EMU, landscape
  EXPECT_EQ(output, expected);
}

}  // namespace
}  // namespace pelivo
