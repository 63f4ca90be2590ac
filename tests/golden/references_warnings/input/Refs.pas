unit Refs;

interface

type
  {* A classic comment whose link text is no name: see @see(Foo-Bar, the bar). }
  TClassic = class(TObject)
  end;

  /// <summary>An XML comment: <see cref=""/>, <see cref="Bad-Name"/>
  /// and <see cref="TMissing"/> name nothing; <see cref="TClassic"/> does.</summary>
  TXml = class(TObject)
  end;

implementation

end.
