/* The start-up floor of the Windows benchmark: binds 127.0.0.1:PORT, accepts one connection,
   answers its request with 200 and the health text, and ends. Built with MinGW-w64 and run
   under Wine beside pelivo.exe.   serve_once_windows.exe PORT */
#include <winsock2.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
  if (argc < 2) return 2;
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 1;
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  struct sockaddr_in address = {0};
  address.sin_family = AF_INET;
  address.sin_port = htons((unsigned short)atoi(argv[1]));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener, (struct sockaddr*)&address, sizeof address) != 0 || listen(listener, 16) != 0) return 1;
  SOCKET client = accept(listener, NULL, NULL);
  char request[4096];
  recv(client, request, sizeof request, 0);
  const char* answer = "HTTP/1.1 200 OK\r\nContent-Length: 21\r\nConnection: close\r\n\r\npelivo-zastepstwa-0.1";
  send(client, answer, (int)strlen(answer), 0);
  shutdown(client, SD_SEND);
  closesocket(client);
  closesocket(listener);
  WSACleanup();
  return 0;
}
