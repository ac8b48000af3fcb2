#!/usr/bin/env python3
"""TLS for the Windows test programs' loopback servers, ended on the Linux
side (there is no OpenSSL in the Windows build to end it in the process),
and the real forward proxy (tinyproxy) their proxy tests go through, which
only runs on Linux.

  linux_services.py start DIR  makes a test CA, a certificate for localhost
                               and a stranger CA in DIR, starts the helper in
                               the background and writes its control port to
                               DIR/port
  linux_services.py stop DIR   ends the helper started there

A test program connects to the control port and sends one line:
  tls PORT               answer "PORT2": a TLS listener on 127.0.0.1:PORT2
                         that forwards each connection to 127.0.0.1:PORT
  proxy USER PASSWORD    answer "PORT FOLDER": a tinyproxy on 127.0.0.1:PORT
                         with Basic authentication (USER "-": none), its log
                         FOLDER/proxy.log
What it started ends with the control connection.
"""
import asyncio
import os
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_pki(folder):
    def path(name):
        return os.path.join(folder, name)

    server_ext = path("server.ext")
    with open(server_ext, "w") as f:
        f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth\n"
                "keyUsage=critical,digitalSignature,keyEncipherment\n"
                "authorityKeyIdentifier=keyid\n")
    for name, cn in (("ca", "Transport Test CA"), ("stranger", "Stranger CA")):
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
            "-subj", "/CN=" + cn, "-keyout", path(name + ".key"), "-out", path(name + ".pem"),
            "-extensions", "v3_ca", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost",
        "-keyout", path("server.key"), "-out", path("server.csr"))
    run("openssl", "x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"),
        "-CAkey", path("ca.key"), "-CAcreateserial", "-days", "2", "-extfile", server_ext,
        "-out", path("server.pem"))


async def pipe(reader, writer):
    try:
        while data := await reader.read(65536):
            writer.write(data)
            await writer.drain()
        if writer.can_write_eof():
            writer.write_eof()
        else:
            writer.close()
    except (ConnectionError, ssl.SSLError, OSError):
        writer.close()


async def forward(backend_port, client_reader, client_writer):
    try:
        reader, writer = await asyncio.open_connection("127.0.0.1", backend_port)
    except OSError:
        client_writer.close()
        return
    await asyncio.gather(pipe(client_reader, writer), pipe(reader, client_writer))
    writer.close()
    client_writer.close()


async def tls(context, backend_port, writer):
    server = await asyncio.start_server(
        lambda r, w: forward(backend_port, r, w), "127.0.0.1", 0, ssl=context)
    writer.write(b"%d\n" % server.sockets[0].getsockname()[1])
    return server.close


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


async def proxy(user, password, writer):
    folder = tempfile.mkdtemp(prefix="mi-test-proxy-")
    port = free_port()
    with open(os.path.join(folder, "tinyproxy.conf"), "w") as conf:
        conf.write("Port %d\nListen 127.0.0.1\nTimeout 60\nMaxClients 50\nLogLevel Connect\n"
                   "LogFile \"%s/proxy.log\"\nAllow 127.0.0.1\n" % (port, folder))
        if user != "-":
            conf.write("BasicAuth %s %s\n" % (user, password))
    child = await asyncio.create_subprocess_exec(
        "tinyproxy", "-d", "-c", os.path.join(folder, "tinyproxy.conf"),
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(500):
        try:
            _, w = await asyncio.open_connection("127.0.0.1", port)
            w.close()
            break
        except OSError:
            await asyncio.sleep(0.02)

    def stop():
        try:
            child.terminate()
        except ProcessLookupError:
            pass
        shutil.rmtree(folder, ignore_errors=True)

    writer.write(b"%d %s\n" % (port, folder.encode()))
    return stop


async def control(context, reader, writer):
    words = (await reader.readline()).decode().split()
    try:
        if len(words) == 2 and words[0] == "tls":
            stop = await tls(context, int(words[1]), writer)
        elif len(words) == 3 and words[0] == "proxy":
            stop = await proxy(words[1], words[2], writer)
        else:
            raise ValueError(words)
    except (ValueError, OSError):
        writer.close()
        return
    await writer.drain()
    await reader.read()  # until the test program closes its end
    stop()
    writer.close()


async def serve(folder):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"))
    server = await asyncio.start_server(lambda r, w: control(context, r, w), "127.0.0.1", 0)
    port_file = os.path.join(folder, "port")
    with open(port_file + ".new", "w") as f:
        f.write("%d\n" % server.sockets[0].getsockname()[1])
    os.replace(port_file + ".new", port_file)
    async with server:
        await server.serve_forever()


def stop(folder):
    try:
        with open(os.path.join(folder, "pid")) as f:
            os.kill(int(f.read()), signal.SIGTERM)
    except (OSError, ValueError):
        pass  # not running: nothing to end
    for name in ("pid", "port"):
        try:
            os.remove(os.path.join(folder, name))
        except OSError:
            pass


def main():
    command, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    if command == "stop":
        stop(folder)
    elif command == "start":
        stop(folder)
        os.makedirs(folder, exist_ok=True)
        make_pki(folder)
        child = subprocess.Popen([sys.executable, __file__, "serve", folder], start_new_session=True,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=open(os.path.join(folder, "helper.log"), "w"))
        with open(os.path.join(folder, "pid"), "w") as f:
            f.write(str(child.pid))
        deadline = time.monotonic() + 10
        while not os.path.exists(os.path.join(folder, "port")):
            if child.poll() is not None or time.monotonic() > deadline:
                sys.exit("linux_services: the helper did not start; see " + os.path.join(folder, "helper.log"))
            time.sleep(0.05)
    elif command == "serve":
        asyncio.run(serve(folder))
    else:
        sys.exit("usage: linux_services.py start|stop DIR")


if __name__ == "__main__":
    main()
