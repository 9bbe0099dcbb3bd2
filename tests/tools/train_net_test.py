"""The network trainer (tools/train_net.py) on a synthetic set: positions of random men scored
by their material. It fits them (the held-out loss falls well below a constant guess, and the
net it returns is the epoch's with the lowest), the quantised net the engine would load gives
the float net's output within a stated bound, and training goes on from a net file read back."""

import os
import struct
import sys
import tempfile
import unittest

import numpy as np

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)
import train_net  # noqa: E402
from datagen_format import RECORD  # noqa: E402

VALUES = np.array([100, 300, 300, 500, 900, 0])


def record(men, side=0, castling=0, score=0):
    """One position's record from (square, code) pairs, code the man's kind plus 8 for Black."""
    out = np.zeros(1, dtype=RECORD)
    men = sorted(men)
    out["occupied"] = np.bitwise_or.reduce([np.uint64(1) << np.uint64(sq) for sq, _ in men])
    for n, (_, code) in enumerate(men):
        out["men"][0][n // 2] |= code << (4 * (n % 2))
    out["side"], out["castling"], out["score"], out["result"] = side, castling, score, 1
    out["en_passant"] = 64
    return out


def synthetic(count, seed):
    """Records of `count` positions of 2 to 24 random men, scored by material for White."""
    rng = np.random.default_rng(seed)
    records = np.zeros(count, dtype=RECORD)
    for i in range(count):
        squares = np.sort(rng.choice(64, size=rng.integers(2, 25), replace=False))
        codes = rng.integers(0, 5, size=len(squares)) + 8 * rng.integers(0, 2, size=len(squares))
        records["occupied"][i] = np.bitwise_or.reduce(np.uint64(1) << squares.astype(np.uint64))
        for n, code in enumerate(codes):
            records["men"][i][n // 2] |= code << (4 * (n % 2))
        white = codes < 8
        kinds = codes & 7
        records["score"][i] = VALUES[kinds[white]].sum() - VALUES[kinds[~white]].sum()
        records["side"][i] = rng.integers(0, 2)
        records["result"][i] = 1
        records["en_passant"][i] = 64
    return records


def material_run(folder, seed, count, held_out, epochs, out):
    """The trainer's arguments for a net of 32 on synthetic files written in `folder`: `count`
    positions to train on and `held_out` others."""
    train_path = os.path.join(folder, "train.bin")
    valid_path = os.path.join(folder, "valid.bin")
    synthetic(count, seed).tofile(train_path)
    synthetic(held_out, seed + 1).tofile(valid_path)
    return train_net.parse_args(["--train", train_path, "--valid", valid_path, "--hidden", "32",
                                 "--epochs", str(epochs), "--batch", "256", "--lr", "0.005",
                                 "--wdl", "0", "--scale", "400", "--threads", "1",
                                 "--out", out])


class TrainNetTest(unittest.TestCase):
    def test_mirroring_adds_each_castling_free_position_turned_left_to_right(self):
        # White: king g1, rook f1, pawn b2; Black: king b8, knight c6, pawn g7; and the same
        # position turned left to right (king b1, rook c1, pawn g2; king g8, knight f6, pawn b7).
        men = [(6, 5), (5, 3), (9, 0), (57, 13), (42, 9), (54, 8)]
        turned = [(square ^ 7, code) for square, code in men]
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "data.bin")
            np.concatenate([record(men, side=1, score=-40),
                            record(men, side=0, castling=1, score=25)]).tofile(path)
            us, them, target = train_net.load([path], 0.3, 400, mirror=True)
            both = os.path.join(folder, "both.bin")
            np.concatenate([record(men, side=1, score=-40),
                            record(turned, side=1, score=-40)]).tofile(both)
            expected = train_net.load([both], 0.3, 400)
        self.assertEqual(len(target), 3)  # the position that may castle comes once
        for got, want in ((us, expected[0]), (them, expected[1])):
            self.assertEqual(sorted(got[2]), sorted(want[1]))
            self.assertEqual(sorted(got[0]), sorted(want[0]))
        self.assertEqual(target[2], expected[2][1])

    def test_the_sigmoid_unit_is_fitted_to_how_the_scores_foretell_the_results(self):
        rng = np.random.default_rng(5)
        for unit in (170, 400):
            records = np.zeros(200000, dtype=RECORD)
            records["score"] = rng.integers(-600, 601, size=len(records))
            won = rng.random(len(records)) < 1 / (1 + np.exp(-records["score"] / unit))
            records["result"] = np.where(won, 2, 0)
            self.assertAlmostEqual(train_net.fit_scale(records), unit, delta=unit * 0.05)

    def test_fits_a_material_set_and_the_quantised_net_agrees(self):
        with tempfile.TemporaryDirectory() as folder:
            args = material_run(folder, 1, 6000, 1000, 30, os.path.join(folder, "net"))
            train_path = args.train[0]
            # Read in chunks that end mid-file (as tens of millions of positions are), the
            # inputs are those of one chunk.
            whole = train_net.load(args.train, args.wdl, args.scale)
            train_net.FEATURE_CHUNK = 999
            train_data = train_net.load(args.train, args.wdl, args.scale)
            for part, chunked in zip(whole, train_data):
                np.testing.assert_array_equal(part, chunked)
            valid_data = train_net.load(args.valid, args.wdl, args.scale)
            constant = float(np.mean((valid_data[2] - np.mean(train_data[2])) ** 2))
            net = train_net.train(args, train_data, valid_data, log=lambda line: None)
            self.assertLess(train_net.evaluate(net, valid_data, args.scale), constant / 10)

            # Against held-out games that the training games mislead (their targets turned
            # round), later epochs do worse: the net returned is the epoch's with the lowest
            # held-out loss, not the last.
            misled = (valid_data[0], valid_data[1], 1 - valid_data[2])
            lines = []
            few = train_net.parse_args(["--train", train_path, "--hidden", "32", "--epochs", "6",
                                        "--batch", "256", "--lr", "0.005", "--scale", "400",
                                        "--threads", "1", "--out", os.path.join(folder, "few")])
            kept = train_net.train(few, train_data, misled, log=lines.append)
            losses = [float(line.split("held-out loss ")[1].split(",")[0])
                      for line in lines if line.startswith("epoch")]
            self.assertLess(min(losses), losses[-1])
            self.assertAlmostEqual(train_net.evaluate(kept, misled, args.scale), min(losses),
                                   delta=2e-6)

            q = train_net.quantise(net)
            size = train_net.write_net(q, args.out)
            self.assertEqual(size, 8 + 4 + 2 * (768 * 32 + 32 + 64) + 4 + 8)
            with open(args.out, "rb") as net_file:
                data = net_file.read()
            self.assertEqual(data[:8], b"VARDONN2")
            self.assertEqual(struct.unpack("<Q", data[-8:])[0], train_net.fnv1a64(data[:-8]))
            import torch
            with torch.no_grad():
                exact = net(torch.from_numpy(valid_data[0].astype(np.int64)),
                            torch.from_numpy(valid_data[1].astype(np.int64))).numpy()
            exact *= train_net.SCALE
            gap = np.abs(train_net.quantised_eval(q, valid_data[0], valid_data[1]) - exact)
            # Rounding the weights to QA's and QB's steps: every output within 16 centipawns and
            # 2% of the score, and on average within 0.5% of the scores' size.
            self.assertLessEqual(float(np.max(gap - 0.02 * np.abs(exact))), 16)
            self.assertLess(gap.mean(), 0.005 * np.abs(exact).mean())

    def test_training_goes_on_from_a_net_file_and_a_damaged_one_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            first = os.path.join(folder, "first")
            args = material_run(folder, 3, 3000, 500, 3, first)
            train_data = train_net.load(args.train, args.wdl, args.scale)
            valid_data = train_net.load(args.valid, args.wdl, args.scale)
            q = train_net.quantise(train_net.train(args, train_data, valid_data, lambda _: 0))
            train_net.write_net(q, first)

            # Read back, the net file sets a net whose integers are the file's.
            net = train_net.Net(32)
            train_net.start_from(net, train_net.read_net(first))
            for name, value in train_net.quantise(net).items():
                np.testing.assert_array_equal(value, q[name])
            quantised = train_net.quantised_eval(q, valid_data[0], valid_data[1])
            lines = []
            args.init, args.epochs = first, 2
            again = train_net.train(args, train_data, valid_data, log=lines.append)
            start = float(lines[0].split("held-out loss ")[1].split(" ")[0])
            # Epoch 0 is the file's net: its loss is the quantised net's, far below a random
            # net's, and the net returned does no worse.
            self.assertTrue(lines[0].startswith("epoch 0:"))
            float_start = np.mean((1 / (1 + np.exp(-quantised / args.scale)) -
                                   valid_data[2]) ** 2)
            self.assertAlmostEqual(start, float_start, delta=2e-4)
            self.assertLessEqual(train_net.evaluate(again, valid_data, args.scale), start)

            with open(first, "rb") as net_file:
                data = bytearray(net_file.read())
            for broken in (data[:-1], data[:100] + bytes([data[100] ^ 1]) + data[101:],
                           b"VARDONN1" + data[8:]):
                path = os.path.join(folder, "broken")
                with open(path, "wb") as out:
                    out.write(broken)
                with self.assertRaises(ValueError):
                    train_net.read_net(path)

            # A net file that could not be written is refused before any training.
            missing = os.path.join(folder, "missing", "net")
            with self.assertRaises(SystemExit):
                train_net.main(["--train", args.train[0], "--epochs", "1", "--out", missing])


if __name__ == "__main__":
    unittest.main()
