unit Streams;

interface

type
  TStreamBase = class
  public
    Sender: Integer;
    Read: Integer;
    a: Integer;
  end;

implementation

end.
