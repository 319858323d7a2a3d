// Mono side of the promotion document peer test (tests/promotion/PromoPeerTest.cpp).
// The pass phrase comes from STUNTDRIVE_PROMO_PASSPHRASE.
//   decrypt DIR N: reads the documents DIR/ours<i>.txt, writes their plain bytes to DIR/monoplain<i>.bin
//   encrypt DIR N: reads DIR/plain<i>.bin, writes documents DIR/mono<i>.txt with a fresh salt and IV
using System;
using System.IO;
using System.Security.Cryptography;

public static class PromoPeer {
  static RijndaelManaged Cipher(string pass, byte[] salt, byte[] iv) {
    var rijndael = new RijndaelManaged();
    rijndael.BlockSize = 256;
    rijndael.KeySize = 256;
    rijndael.Mode = CipherMode.CBC;
    rijndael.Padding = PaddingMode.PKCS7;
    rijndael.Key = new Rfc2898DeriveBytes(pass, salt, 1000).GetBytes(32);
    rijndael.IV = iv;
    return rijndael;
  }

  static byte[] Run(ICryptoTransform transform, byte[] input) {
    using (var memory = new MemoryStream()) {
      using (var crypto = new CryptoStream(memory, transform, CryptoStreamMode.Write)) {
        crypto.Write(input, 0, input.Length);
        crypto.FlushFinalBlock();
      }
      return memory.ToArray();
    }
  }

  public static int Main(string[] args) {
    string pass = Environment.GetEnvironmentVariable("STUNTDRIVE_PROMO_PASSPHRASE");
    string dir = args[1];
    int count = int.Parse(args[2]);
    for (int i = 0; i < count; ++i) {
      if (args[0] == "decrypt") {
        byte[] all = Convert.FromBase64String(File.ReadAllText(Path.Combine(dir, "ours" + i + ".txt")));
        byte[] salt = new byte[32], iv = new byte[32], body = new byte[all.Length - 64];
        Array.Copy(all, 0, salt, 0, 32);
        Array.Copy(all, 32, iv, 0, 32);
        Array.Copy(all, 64, body, 0, body.Length);
        byte[] plain = Run(Cipher(pass, salt, iv).CreateDecryptor(), body);
        File.WriteAllBytes(Path.Combine(dir, "monoplain" + i + ".bin"), plain);
      } else {
        byte[] plain = File.ReadAllBytes(Path.Combine(dir, "plain" + i + ".bin"));
        byte[] salt = new byte[32], iv = new byte[32];
        var random = RandomNumberGenerator.Create();
        random.GetBytes(salt);
        random.GetBytes(iv);
        byte[] body = Run(Cipher(pass, salt, iv).CreateEncryptor(), plain);
        byte[] all = new byte[64 + body.Length];
        Array.Copy(salt, 0, all, 0, 32);
        Array.Copy(iv, 0, all, 32, 32);
        Array.Copy(body, 0, all, 64, body.Length);
        File.WriteAllText(Path.Combine(dir, "mono" + i + ".txt"), Convert.ToBase64String(all));
      }
    }
    return 0;
  }
}
