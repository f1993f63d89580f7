"""ftp_server.py USER PASSWORD: serves the directory "root", with the faults that the test orders."""

import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

from orders import HERE, announce, order, record


def ordered(fault, path):
    return order(fault) == os.path.basename(path).encode()


class Files(AbstractedFS):
    def format_list(self, *arguments, **options):
        yield from super().format_list(*arguments, **options)
        if name := order("also_list"):
            yield b"-rw-r--r-- 1 owner group 4 Mar 12 2024 " + name + b"\r\n"


class Data(DTPHandler):
    def handle_read(self):
        super().handle_read()
        if self.receive and ordered("cut", self.file_obj.name):
            self.cmd_channel.close()

    handle_read_event = handle_read

    def close_when_done(self):
        if not self.cmd_channel.stalling:
            super().close_when_done()


class Control(FTPHandler):
    dtp_handler = Data
    auth_failed_timeout = 0
    stalling = False
    ending = None  # what to do in place of confirming the transfer under way

    def pre_process_command(self, line, command, argument):
        record(line.encode() + b"\n")
        if not order("silent"):
            super().pre_process_command(line, command, argument)

    def ftp_RETR(self, path):
        self.stalling = ordered("stall", path)
        if not self.stalling and not ordered("cut", path):
            return super().ftp_RETR(path)
        self.ending = self.close
        with open(path, "rb") as file:
            self.push_dtp_data(file.read(os.path.getsize(path) // 2), cmd="RETR")

    def ftp_STOR(self, path, mode="w"):
        if ordered("reject", path):
            self.ending = lambda: self.respond("552 The disk is full.")
        return super().ftp_STOR(path, mode)

    def respond(self, reply, *arguments, **options):
        if reply.startswith("226") and self.ending:
            ending, self.ending = self.ending, None
            ending()
        else:
            super().respond(reply, *arguments, **options)


logging.basicConfig(level=logging.ERROR)
Control.abstracted_fs = Files
Control.authorizer = DummyAuthorizer()
Control.authorizer.add_user(sys.argv[1], sys.argv[2], str(HERE / "root"), perm="elradfmw")
server = FTPServer(("127.0.0.1", 0), Control)
announce(server.address[1])
server.serve_forever()
