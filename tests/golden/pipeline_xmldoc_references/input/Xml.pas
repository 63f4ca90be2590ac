unit Xml;

interface

type
  /// <summary>Raised on bad input.</summary>
  EBad = class(TObject)
  end;

  /// <summary>Reads; see <see cref="T:Xml.TWriter"/> and <see cref="TMissing"/>.</summary>
  /// <exception cref="EBad">on bad input</exception>
  /// <exception cref="EGone">never</exception>
  TReader = class(TObject)
  public
    /// <summary>Reads one.</summary>
    /// <param name="Count">how many</param>
    /// <param name="Extra">none</param>
    procedure Read(Count: Integer);
  end;

  {* Plain: @raises EGone is a word here }
  TWriter = class(TObject)
  end;

implementation
end.
