unit Streams;

interface

type
  /// <summary>Where a stream is read from.</summary>
  TOrigin = (soBeginning, soCurrent, soEnd);

  /// <summary>A stream of bytes.</summary>
  TByteStream = class abstract(TObject)
  strict private
    FSize: Int64;
  public
    /// <summary>Reads up to <paramref name="Count"/> bytes.</summary>
    /// <returns>The bytes read.</returns>
    function ReadBuffer(var Buffer; Count: Longint): Longint; virtual; abstract;
    /// Moves the position
    // - Origin tells from where
    function Seek(const Offset: Int64;
                  Origin: TOrigin): Int64; overload; virtual;
    /// <summary>The size, read through <see cref="FSize"/>.</summary>
    property Size: Int64 read FSize write FSize stored False;
  end;

const
  /// <summary>The end of a stream.</summary>
  EndOfStream = -1 platform;

implementation

end.
