unit Codec;

interface

type
  /// <summary>Encodes <i>and</i> decodes <b>bytes</b>; <c>nil</c> input is refused.</summary>
  /// <remarks>Formats:<list type="bullet"><item>base64</item><item>hex</item></list></remarks>
  /// <example><code>
  ///   S := TCodec.Encode(Data);
  /// </code></example>
  TCodec = class
  public
    /// <summary>The encoded form of <paramref name="Data"/>, &lt;= 4/3 of its size.</summary>
    /// <param name="Data">the bytes</param>
    /// <returns>the text</returns>
    class function Encode(const Data: string): string;
  end;

implementation

end.
